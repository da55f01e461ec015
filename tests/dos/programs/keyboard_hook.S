// The INT 16h entry of KEYFEED.COM. A key-waiting poll (AH = 01h) first runs
// leafwell_keyboard_poll on the feeder's own segment and stack (it may write
// a screen dump through DOS and put the next scripted key into the BIOS
// buffer), then every call goes on to the previous handler with the
// caller's registers, which answers it.
  .code16
  .section .text.keyboard_hook, "ax"
  .globl leafwell_keyboard_hook
leafwell_keyboard_hook:
  cmpb $0x01, %ah
  jne 1f
  pushw %ds
  pushw %es
  pushal
  movw %cs, %ax
  movw %ax, %ds
  movw %ax, %es
  movw %ss, saved_ss
  movl %esp, saved_esp
  movw %ax, %ss  // no interrupt comes between this and the next instruction
  movl $hook_stack_top, %esp
  cld
  calll leafwell_keyboard_poll
  movw saved_ss, %ss
  movl saved_esp, %esp
  popal
  popw %es
  popw %ds
1:
  ljmp *%cs:leafwell_previous_keyboard_vector

  .section .bss.keyboard_hook, "aw", @nobits
  .balign 4
saved_esp:
  .space 4
saved_ss:
  .space 2
  .balign 4
hook_stack:
  .space 1024
hook_stack_top:
