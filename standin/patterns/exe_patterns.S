# The byte patterns that start-up looks for in the game executable, placed first in its code.
# Each search's rule (match +/- k, or a rel32 field at m + k) lands on a stand-in function below.
#include "carrier.inc"

    # The .init input section opens the image's code section, ahead of every object's .text.
    .section .init,"xr"
    .globl StandinExePatternsBegin
StandinExePatternsBegin:

# 1: rel32 at -9 -> ConsoleInit
    CARRIER_START
c01: CALL32 Standin_ConsoleInit
    .byte 0x90, 0x90, 0x90, 0x90, 0x90
p01: .byte 0x48,0x8B,0x06,0xBA,0x01,0x00,0x00,0x00,0x48,0x8B,0xCE,0xFF,0x10
    EXPECT_DISTANCE c01, p01, 10

# 2: match -28 -> BuildLifeDisplayLine (replaced: a real entry)
    CARRIER_START
    .globl Standin_BuildLifeDisplayLineEntry
Standin_BuildLifeDisplayLineEntry:
    ENTRY_STUB Standin_BuildLifeDisplayLine
    PAD_TO Standin_BuildLifeDisplayLineEntry, 28
p02: .byte 0x48,0x89,0x68,0x10,0x48,0x89,0x70,0x18,0x4C,0x8B,0xFA,0x48

# 3: match -> LifeManaValueText, a whole function: passes a copy of the value its third argument
# points to, on to the body.
    CARRIER_START
    .p2align 4, 0xCC
    .globl Standin_LifeManaValueTextEntry
    .seh_proc Standin_LifeManaValueTextEntry
Standin_LifeManaValueTextEntry:
p03: .byte 0x48,0x83,0xEC,0x28                 # sub rsp, 28h
    .seh_stackalloc 40
    .seh_endprologue
    .byte 0xF2,0x41,0x0F,0x10,0x00              # movsd xmm0, [r8]
    .byte 0x4C,0x8D,0x44,0x24,0x30              # lea r8, [rsp+30h]
    .byte 0x66,0x0F,0xD6,0x44,0x24,0x30         # movq [rsp+30h], xmm0
    CALL32 Standin_LifeManaValueText
    .byte 0x48,0x83,0xC4,0x28                   # add rsp, 28h
    .byte 0xC3
    .seh_endproc

# 4: match -10, result unused
    CARRIER_START
c04: .fill 10, 1, 0xCC
p04: .byte 0x55,0x48,0x8B,0xEC,0x48,0x83,0xEC,0x40,0x0F,0x29,0x74,0x24,0x30

# 5: rel32 at +15, result unused
    CARRIER_START
p05: .byte 0x48,0x89,0x44,0x24,0x20,0x4C,0x8B,0xCF,0x44,0x8B,0xC6,0x49,0x8B,0xD6,0xE8
    .long Standin_PatternUnused - . - 4

# 6: match +8, result unused
    CARRIER_START
p06: .byte 0x5B,0xC3,0xCC,0xCC,0xCC,0xCC,0xCC,0xCC,0x48,0x8B,0xC4,0x55,0x48,0x8D,0x68,0xA1

# A page of the image between the carriers that nothing runs; a scenario may take away its access
# (--unreadable-page), as a game build may leave such a page in its image.
    .p2align 12, 0xCC
    .globl StandinExeUnreadablePage
StandinExeUnreadablePage:
    .fill 4096, 1, 0xCC

# 8: rel32 at +81 -> HeroRecordList
    CARRIER_START
p08: .byte 0x33,0xDB,0x89,0x9F,0x5A,0x02,0x00,0x00,0x41,0xBC,0x04,0x00,0x00,0x00,0x65,0x48,0x8B,0x04,0x25,0x58,0x00
    PAD_TO p08, 80
    CALL32 Standin_HeroRecordList

# 9: rel32 at -4 -> CrucibleForceMode
    CARRIER_START
    CALL32 Standin_CrucibleForceMode
p09: .byte 0x89,0x83,0xA0,0x00,0x00,0x00,0x33,0xC9,0x2B,0x83

# 10: rel32 at +49 -> SessionStart
    CARRIER_START
p10: .byte 0x0F,0xB6,0xFA,0x48,0x8B,0xD9,0x48,0x8B,0x81,0xF8,0x00,0x00,0x00,0x83,0xB8
    PAD_TO p10, 48
    CALL32 Standin_SessionStart

# 11: rel32 at +26 -> CrucibleQuestReset
    CARRIER_START
p11: .byte 0xC6,0x44,0x24,0x28,0x01,0x44,0x89,0x74,0x24,0x20,0x4C,0x8D,0x4C,0x24,0x70
    PAD_TO p11, 25
    CALL32 Standin_CrucibleQuestReset

# 12: rel32 at +18, result unused
    CARRIER_START
p12: .byte 0x88,0x44,0x24,0x20,0x45,0x33,0xC9,0x45,0x8B,0xC6,0x48,0x8D
    PAD_TO p12, 17
    CALL32 Standin_PatternUnused

# 13: rel32 at +109 -> GroundItemLabels
    CARRIER_START
p13: .byte 0x48,0x8D,0x68,0xA1,0x48,0x81,0xEC,0x00,0x01,0x00,0x00,0x48,0xC7,0x44,0x24,0x30,0xFE,0xFF,0xFF,0xFF,0x48,0x89,0x58,0x10
    PAD_TO p13, 108
    CALL32 Standin_GroundItemLabels

# 14: match -5 -> AddGroundItemLabel (called: the entry jumps to the body).
# 26 is a prefix of 14 and is found here too: rel32 at +45, result unused.
    CARRIER_START
    .globl Standin_AddGroundItemLabelEntry
Standin_AddGroundItemLabelEntry:
c14: JMP32 Standin_AddGroundItemLabel
p14: .byte 0x41,0x56,0x48,0x8D,0x6C,0x24,0x80,0x48,0x81,0xEC,0x80,0x01
    EXPECT_DISTANCE c14, p14, 5
    PAD_TO p14, 44
    CALL32 Standin_PatternUnused

# 15: the 8-byte value at the target of the rel32 at -4 -> MainAppObject
    CARRIER_START
    .byte 0x48,0x8B,0x0D                        # mov rcx, [rip+disp]
    .long StandinMainAppGlobal - . - 4
p15: .byte 0x0F,0x57,0xC0,0xF3,0x0F,0x7F,0x45,0xA8,0x45,0x33

# 17: match +12, result unused
    CARRIER_START
p17: .byte 0x8B,0x44,0x24,0x20,0x48,0x83,0xC4,0x48,0xC3,0xCC,0xCC,0xCC,0x48,0x83,0xEC,0x48,0x48,0x8D,0x4C,0x24,0x20,0xFF

# 18: match -55 -> LookupObjectById (called)
    CARRIER_START
    .globl Standin_LookupObjectByIdEntry
Standin_LookupObjectByIdEntry:
c18: JMP32 Standin_LookupObjectById
    PAD_TO c18, 55
p18: .byte 0x48,0xB8,0x25,0x23,0x22,0x84,0xE4,0x9C,0xF2,0xCB,0x44,0x0F,0xB6,0xC3

# 23: match -80 -> CrucibleQuery (replaced: a real entry)
    CARRIER_START
    .globl Standin_CrucibleQueryEntry
Standin_CrucibleQueryEntry:
    ENTRY_STUB Standin_CrucibleQuery
    PAD_TO Standin_CrucibleQueryEntry, 80
p23: .byte 0x44,0x8D,0x46,0x05,0x48,0x8D,0x15,0x10,0x20,0x30,0x00,0x48,0x8D,0x4D,0xD8,0xE8
    .long Standin_PatternUnused - . - 4

# 24: match -41, result unused
    CARRIER_START
p24: .byte 0x85,0xD2,0x0F,0x85,0x3C,0x00,0x00,0x00,0x48,0xC7,0x45,0xBF,0x0F,0x00,0x00,0x00,0x33

# 25: rel32 at -73 -> RenderUI
    CARRIER_START
c25: CALL32 Standin_RenderUI
    PAD_TO c25, 74
p25: .byte 0x49,0x83,0xCD,0xFF,0x41,0x80

# 27: rel32 at +11 -> CreateMenuPlayer
    CARRIER_START
p27: .byte 0x48,0x89,0x70,0x20,0x49,0x8B,0xF9,0x48,0x8B,0xD9,0xE8
    .long Standin_CreateMenuPlayer - . - 4

# 28: match -18 -> AttachMenuPlayer (called)
    CARRIER_START
    .globl Standin_AttachMenuPlayerEntry
Standin_AttachMenuPlayerEntry:
c28: JMP32 Standin_AttachMenuPlayer
    PAD_TO c28, 18
p28: .byte 0x48,0x8B,0x49,0x20,0x48,0x3B,0xC8,0x74

# 29: match -15 -> SetupMenuPlayer (called)
    CARRIER_START
    .globl Standin_SetupMenuPlayerEntry
Standin_SetupMenuPlayerEntry:
c29: JMP32 Standin_SetupMenuPlayer
    PAD_TO c29, 15
p29: .byte 0x48,0x8B,0x41,0x28,0x48,0x8D,0x59,0x20,0x48,0x8D,0x4C

# 31: rel32 at +32 -> RefreshFrameObject
    CARRIER_START
p31: .byte 0x48,0x83,0xEC,0x30,0x48,0x8B,0xF9,0x48,0x89,0x5C,0x24,0x40,0x48,0x8B
    PAD_TO p31, 31
    CALL32 Standin_RefreshFrameObject

# 34: a live bound check against 3000: returns 1 when the first argument is within the limit.
    CARRIER_START
    .p2align 4, 0xCC
    .globl Standin_WithinLimit
Standin_WithinLimit:
p34: .byte 0x81,0xF9,0xB8,0x0B,0x00,0x00         # cmp ecx, 3000
    .byte 0x7E,0x03                              # jle within
    .byte 0x33,0xC0                              # xor eax, eax
    .byte 0xC3
    .byte 0xB8,0x01,0x00,0x00,0x00               # within: mov eax, 1
    .byte 0xC3

# 36: match -18, result unused
    CARRIER_START
p36: .byte 0x48,0x8B,0xD9,0x48,0xC7,0x44,0x24,0x50,0x07,0x00,0x00,0x00,0x33,0xC0

    CARRIER_START
    .globl StandinExePatternsEnd
StandinExePatternsEnd:

# Data carriers. 7: a table of UI floats ending in 0.0, 0.8, 0.25; start-up may rewrite the float at
# m-24 or at m-28. Read-only, as the game's constants are.
    .section .rdata,"dr"
    .p2align 4
    .globl StandinSmallScreenFloats
StandinSmallScreenFloats:
    .long 0x40000000                             # m-28: 2.0
    .long 0x3F000000                             # m-24: 0.5
    .long 0x3FC00000, 0x40400000, 0x40800000, 0x40A00000, 0x40C00000   # 1.5 3 4 5 6
p07: .byte 0x00,0x00,0x00,0x00,0xCD,0xCC,0x4C,0x3F,0x00,0x00,0x80,0x3E
    EXPECT_DISTANCE StandinSmallScreenFloats, p07, 28

# 30: a table of code addresses below the text; Ashvale.exe fills it before the load, as the build
# that its file size says would have it.
    .data
    .p2align 4
    .globl StandinFrameTable
StandinFrameTable:
    .quad 0, 0, 0                                # m-144, m-136, m-128
    .fill 120, 1, 0
p30: .ascii "LuaGlue::BindClass - register class"
    .byte 0
    EXPECT_DISTANCE StandinFrameTable, p30, 144

    .bss
    .p2align 3
    .globl StandinMainAppGlobal
StandinMainAppGlobal:
    .quad 0

# Where each search's pattern lies in this module, by search number (0 when elsewhere).
    .section .rdata,"dr"
    .p2align 3
    .globl StandinExePatternSites
StandinExePatternSites:
    .quad 0, p01, p02, p03, p04, p05, p06, p07, p08, p09, p10, p11, p12, p13, p14, p15, 0, p17, p18
    .quad 0, 0, 0, 0, p23, p24, p25, p14, p27, p28, p29, p30, p31, 0, 0, p34, 0, p36, 0
