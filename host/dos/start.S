// Program entry of the tiny-model DOS programs, .EXE and .COM alike. DOS
// arrives with CS = DS = ES = PSP and IP = 100h (the MZ header asks for
// exactly that). Sets up the stack at the top of the segment, clears .bss,
// runs the static constructors, calls main and ends through INT 21h 4Ch
// with main's result as the exit code.
//
// The compiler's code (gcc -m16) calls and returns with 32-bit return
// addresses and addresses the stack through ESP, so ESP's upper half must
// be zero: it is set whole here.
  .code16
  .section .text.entry, "ax"
  .globl _start
_start:
  movw %cs, %ax
  movw %ax, %ds
  movw %ax, %es
  movw %ax, %ss  // no interrupt comes between this and the next instruction
  movl $__stack_top, %esp
  cld

  movw $__bss_start, %di
  movw $__bss_end, %cx
  subw %di, %cx
  xorb %al, %al
  rep stosb

  movw $__init_array_start, %si  // SI survives the calls (callee-saved)
1:
  cmpw $__init_array_end, %si
  jae 2f
  calll *(%si)
  addw $4, %si
  jmp 1b
2:
  calll main
  movb $0x4C, %ah
  int $0x21
