# The byte patterns that start-up looks for in Game.dll, placed first in its code.
#include "carrier.inc"

    # The .init input section opens the image's code section, ahead of every object's .text.
    .section .init,"xr"
    .globl StandinGamePatternsBegin
StandinGamePatternsBegin:

# 19: rel32 at -19, result unused
    CARRIER_START
    CALL32 Standin_GamePatternUnused
    .fill 15, 1, 0xCC
p19: .byte 0x00,0x48,0x8B,0x55,0xB7,0x48,0x83,0xFA,0x10,0x72

# 20: rel32 at +15, result unused
    CARRIER_START
p20: .byte 0x4C,0x8D,0x4C,0x24,0x30,0x45,0x8B,0xC7,0x48,0x8B,0xD3,0x49,0x8B,0xCD,0xE8
    .long Standin_GamePatternUnused - . - 4

# 21: rel32 at -29 -> AttributeJitter
    CARRIER_START
c21: CALL32 Standin_AttributeJitter
    PAD_TO c21, 30
p21: .byte 0x48,0x89,0x44,0x24,0x78,0x48,0x8B,0xD3,0x48,0x8B,0xC8

# 22: rel32 at +23 -> GetSoundPak
    CARRIER_START
p22: .byte 0x48,0x8B,0xCF,0xFF,0x50,0x28,0x33,0xDB,0x8B,0xD3,0x48,0x85,0xC0,0x74,0x0F,0x38,0x10
    PAD_TO p22, 22
    CALL32 Standin_GetSoundPak

# 35: a live decision: returns 1 when the first argument is 1, 0 otherwise; with the conditional
# jump of the pattern gone, every non-zero argument gives 1.
    CARRIER_START
    .p2align 4, 0xCC
    .globl Standin_RangedRetaliates
Standin_RangedRetaliates:
    .byte 0x8B,0xC1                              # mov eax, ecx
    .byte 0x85,0xC0                              # test eax, eax
p35: .byte 0x0F,0x84                             # je never
    .long never - . - 4
    .byte 0x83,0xF8,0x01                         # cmp eax, 1
    .byte 0x75, never - . - 1                    # jne never
    .byte 0x45,0x0F,0x2F,0xD0                    # comiss xmm10, xmm8 (flags only)
    .byte 0xB8,0x01,0x00,0x00,0x00               # mov eax, 1
    .byte 0xC3
never:
    .byte 0x33,0xC0                              # xor eax, eax
    .byte 0xC3
    EXPECT_DISTANCE p35, never, 21

# 37: match -32 -> ReadMaxLevel (replaced: a real entry)
    CARRIER_START
    .globl Standin_ReadMaxLevelEntry
Standin_ReadMaxLevelEntry:
    ENTRY_STUB Standin_ReadMaxLevel
    PAD_TO Standin_ReadMaxLevelEntry, 32
p37: .byte 0x48,0x8B,0xFA,0x48,0x8B,0xD9,0x48,0x8B,0x02,0x4C,0x8D,0x05

    CARRIER_START
    .globl StandinGamePatternsEnd
StandinGamePatternsEnd:

    # Tests find the entry by name.
    .section .drectve
    .ascii " -export:Standin_ReadMaxLevelEntry -export:Standin_RangedRetaliates"

    .section .rdata,"dr"
    .p2align 3
    .globl StandinGamePatternSites
StandinGamePatternSites:
    .quad 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
    .quad p19, p20, p21, p22, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, p35, 0, p37
