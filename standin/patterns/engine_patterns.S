# The byte patterns that start-up looks for in Engine.dll, placed first in its code.
#include "carrier.inc"

    # The .init input section opens the image's code section, ahead of every object's .text.
    .section .init,"xr"
    .globl StandinEnginePatternsBegin
StandinEnginePatternsBegin:

# 16: match, result unused
    CARRIER_START
p16: .byte 0x48,0x83,0xEC,0x58,0xF3,0x41,0x0F,0x10,0x10,0xF3,0x0F,0x5C,0x12,0xF3,0x41,0x0F

# 32: rel32 at +37 -> MeasureText
    CARRIER_START
p32: .byte 0x8B,0xAC,0x24,0x08,0x01,0x00,0x00,0x44,0x8B,0xCD
    PAD_TO p32, 36
    CALL32 Standin_MeasureText

# 33: rel32 at +53 -> LuaStateSetup
    CARRIER_START
p33: .byte 0x48,0x89,0x5C,0x24,0x50,0x48,0x89,0x6C,0x24,0x58,0x48,0x89,0x74,0x24,0x60,0x41,0x0F
    PAD_TO p33, 52
    CALL32 Standin_LuaStateSetup

    CARRIER_START
    .globl StandinEnginePatternsEnd
StandinEnginePatternsEnd:

    .section .rdata,"dr"
    .p2align 3
    .globl StandinEnginePatternSites
StandinEnginePatternSites:
    .quad 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, p16, 0, 0
    .quad 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, p32, p33, 0, 0, 0, 0
