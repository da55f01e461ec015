// The interrupt 24h entry that Pc::CriticalErrorEntry hands out. DOS calls it
// in the middle of one of our own DOS calls, on its own stack and with its
// own DS. It saves every register, points DS, ES and SS:ESP at our segment
// and a stack of its own (compiled code expects SS = DS), calls the routine
// with its context, and gives the routine's answer to DOS in AL.
  .code16
  .section .text.critical_error_entry, "ax"
  .globl leafwell_critical_error_entry
leafwell_critical_error_entry:
  pushw %ds
  pushw %es
  pushal
  movw %cs, %ax
  movw %ax, %ds
  movw %ax, %es
  movw %ss, saved_ss
  movl %esp, saved_esp
  movw %ax, %ss  // no interrupt comes between this and the next instruction
  movl $handler_stack_top, %esp
  cld
  // The context goes in EAX and on the stack: the routine takes its first
  // argument in EAX (-mregparm=3), the stack copy is dropped with ESP.
  movl leafwell_critical_error_context, %eax
  pushl %eax
  calll *leafwell_critical_error_routine
  movw saved_ss, %ss
  movl saved_esp, %esp
  movw %sp, %bp
  movb %al, 28(%bp)  // into the saved EAX that popal restores
  popal
  popw %es
  popw %ds
  iret

  .section .bss.critical_error_entry, "aw", @nobits
  .balign 4
saved_esp:
  .space 4
saved_ss:
  .space 2
  .balign 4
handler_stack:
  .space 512
handler_stack_top:
