# The thunk behind every pass-through entry (pass_through.h): R11 holds the entry's PassThroughHook.
#
#   keep RCX, RDX, R8, R9, XMM0-XMM3 in a PassThroughCall on the stack; call the before step with it
#   copy the caller's stack arguments into the outgoing area, put the argument registers back
#   call the game function through its pointer; keep RAX and XMM0; call the after step with the same call
#   put RAX and XMM0 back and return to the game's caller
#
# The steps are C++ and may clobber every volatile register; only what was kept goes on.

    .intel_syntax noprefix

    .set HOOK_ORIGINAL, 0
    .set HOOK_BEFORE, 8
    .set HOOK_AFTER, 16

    .set STACK_ARGUMENTS, 16                # kPassThroughStackArguments
    .set OUTGOING, 0x20                     # after the home area of the calls made here
    .set KEPT, OUTGOING + 8 * STACK_ARGUMENTS
    .set KEPT_XMM, KEPT + 0x20
    .set KEPT_STACK, KEPT + 0x60
    .set KEPT_SCRATCH, KEPT + 0x68
    .set KEPT_RAX, KEPT + 0x78
    .set KEPT_XMM0, KEPT + 0x80
    .set HOOK, KEPT + 0x90
    .set FRAME, HOOK + 8                    # 8 mod 16: the calls made here find the stack 16-aligned
    .set CALLER_STACK, FRAME + 0x28         # return address and home area, then the fifth argument

    .if (FRAME % 16) != 8
    .error "the frame leaves the stack unaligned"
    .endif

# Copies stack arguments \i and \i + 1 to the outgoing area through XMM0, which is put back after.
.macro COPY_ARGUMENTS i
    movups xmm0, [rsp + CALLER_STACK + 8 * \i]
    movups [rsp + OUTGOING + 8 * \i], xmm0
.endm

    .text
    .p2align 4, 0xCC
    .globl KelvanePassThroughThunk
    .def KelvanePassThroughThunk; .scl 2; .type 32; .endef
    .seh_proc KelvanePassThroughThunk
KelvanePassThroughThunk:
    sub rsp, FRAME
    .seh_stackalloc FRAME
    .seh_endprologue
    mov [rsp + KEPT + 0x00], rcx
    mov [rsp + KEPT + 0x08], rdx
    mov [rsp + KEPT + 0x10], r8
    mov [rsp + KEPT + 0x18], r9
    movups [rsp + KEPT_XMM + 0x00], xmm0
    movups [rsp + KEPT_XMM + 0x10], xmm1
    movups [rsp + KEPT_XMM + 0x20], xmm2
    movups [rsp + KEPT_XMM + 0x30], xmm3
    lea rax, [rsp + CALLER_STACK]
    mov [rsp + KEPT_STACK], rax
    xor eax, eax
    mov [rsp + KEPT_SCRATCH], rax
    mov [rsp + KEPT_SCRATCH + 8], rax
    mov [rsp + KEPT_RAX], rax
    mov [rsp + KEPT_XMM0], rax
    mov [rsp + KEPT_XMM0 + 8], rax
    mov [rsp + HOOK], r11

    mov rax, [r11 + HOOK_BEFORE]
    test rax, rax
    jz 1f
    lea rcx, [rsp + KEPT]
    call rax
1:
    .irp i, 0, 2, 4, 6, 8, 10, 12, 14
    COPY_ARGUMENTS \i
    .endr
    mov rcx, [rsp + KEPT + 0x00]
    mov rdx, [rsp + KEPT + 0x08]
    mov r8, [rsp + KEPT + 0x10]
    mov r9, [rsp + KEPT + 0x18]
    movups xmm0, [rsp + KEPT_XMM + 0x00]
    movups xmm1, [rsp + KEPT_XMM + 0x10]
    movups xmm2, [rsp + KEPT_XMM + 0x20]
    movups xmm3, [rsp + KEPT_XMM + 0x30]
    mov rax, [rsp + HOOK]
    mov rax, [rax + HOOK_ORIGINAL]
    call qword ptr [rax]

    mov [rsp + KEPT_RAX], rax
    movups [rsp + KEPT_XMM0], xmm0
    mov rax, [rsp + HOOK]
    mov rax, [rax + HOOK_AFTER]
    test rax, rax
    jz 2f
    lea rcx, [rsp + KEPT]
    call rax
2:
    mov rax, [rsp + KEPT_RAX]
    movups xmm0, [rsp + KEPT_XMM0]
    add rsp, FRAME
    ret
    .seh_endproc
