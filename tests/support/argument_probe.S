# The register-level caller and fake game function of argument_probe.h.
    .intel_syntax noprefix

    .set IN_XMM, 0x20
    .set IN_STACK, 0x60
    .set PROBE_STACK_ARGUMENTS, 16

    .bss
    .p2align 4
    .globl ArgumentProbe_Seen
ArgumentProbe_Seen:
    .space 0x20 + 0x40 + 8 * PROBE_STACK_ARGUMENTS
    .globl ArgumentProbe_SeenStackRemainder
ArgumentProbe_SeenStackRemainder:
    .space 8
    .globl ArgumentProbe_Calls
ArgumentProbe_Calls:
    .space 8
    .p2align 4
    .globl ArgumentProbe_Returns
ArgumentProbe_Returns:
    .space 0x20

    .text

# Keeps every argument register and the stack arguments as they arrived, then returns the chosen RAX and XMM0.
.macro FAKE name
    .p2align 4, 0xCC
    .globl \name
    .def \name; .scl 2; .type 32; .endef
    .seh_proc \name
\name:
    .seh_endprologue
    mov [rip + ArgumentProbe_Seen + 0x00], rcx
    mov [rip + ArgumentProbe_Seen + 0x08], rdx
    mov [rip + ArgumentProbe_Seen + 0x10], r8
    mov [rip + ArgumentProbe_Seen + 0x18], r9
    movups [rip + ArgumentProbe_Seen + IN_XMM + 0x00], xmm0
    movups [rip + ArgumentProbe_Seen + IN_XMM + 0x10], xmm1
    movups [rip + ArgumentProbe_Seen + IN_XMM + 0x20], xmm2
    movups [rip + ArgumentProbe_Seen + IN_XMM + 0x30], xmm3
    .irp i, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
    mov rax, [rsp + 0x28 + 8 * \i]
    mov [rip + ArgumentProbe_Seen + IN_STACK + 8 * \i], rax
    .endr
    mov rax, rsp
    and rax, 15
    mov [rip + ArgumentProbe_SeenStackRemainder], rax
    inc qword ptr [rip + ArgumentProbe_Calls]
    mov rax, [rip + ArgumentProbe_Returns]
    movups xmm0, [rip + ArgumentProbe_Returns + 0x10]
    ret
    .seh_endproc
.endm

    FAKE ArgumentProbe_Fake
    FAKE ArgumentProbe_HookedFake

# ArgumentProbe_Call(function: RCX, in: RDX, out: R8)
    .p2align 4, 0xCC
    .globl ArgumentProbe_Call
    .def ArgumentProbe_Call; .scl 2; .type 32; .endef
    .seh_proc ArgumentProbe_Call
ArgumentProbe_Call:
    push rbx
    .seh_pushreg rbx
    push rsi
    .seh_pushreg rsi
    sub rsp, 0xA8
    .seh_stackalloc 0xA8
    .seh_endprologue
    mov rbx, rdx
    mov rsi, r8
    mov r10, rcx
    .irp i, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
    mov rax, [rbx + IN_STACK + 8 * \i]
    mov [rsp + 0x20 + 8 * \i], rax
    .endr
    mov rcx, [rbx + 0x00]
    mov rdx, [rbx + 0x08]
    mov r8, [rbx + 0x10]
    mov r9, [rbx + 0x18]
    movups xmm0, [rbx + IN_XMM + 0x00]
    movups xmm1, [rbx + IN_XMM + 0x10]
    movups xmm2, [rbx + IN_XMM + 0x20]
    movups xmm3, [rbx + IN_XMM + 0x30]
    call r10
    mov [rsi], rax
    mov qword ptr [rsi + 8], 0
    movups [rsi + 0x10], xmm0
    add rsp, 0xA8
    pop rsi
    pop rbx
    ret
    .seh_endproc
    .globl ArgumentProbe_CallEnd
ArgumentProbe_CallEnd:

    .p2align 4, 0xCC
    .globl ArgumentProbe_Clobber
    .def ArgumentProbe_Clobber; .scl 2; .type 32; .endef
    .seh_proc ArgumentProbe_Clobber
ArgumentProbe_Clobber:
    .seh_endprologue
    mov rax, 0xDEADBEEFDEADBEEF
    mov rcx, rax
    mov rdx, rax
    mov r8, rax
    mov r9, rax
    mov r10, rax
    mov r11, rax
    movq xmm0, rax
    pshufd xmm0, xmm0, 0x44
    movaps xmm1, xmm0
    movaps xmm2, xmm0
    movaps xmm3, xmm0
    movaps xmm4, xmm0
    movaps xmm5, xmm0
    ret
    .seh_endproc
