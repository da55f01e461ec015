/* The one 64 KiB segment of a tiny-model program, shared by the .EXE and the
   .COM layouts. Offsets are linked from 100h: the segment is the program
   segment prefix, so CS = DS = ES = SS = PSP and near pointers reach the
   PSP, the code, the data and the stack alike. __load_base is where the
   image begins in the file. */
.text 0x100 : AT(__load_base) {
  KEEP(*(.text.entry))
  *(.text .text.*)
}
.rodata : {
  *(.rodata .rodata.*)
}
.init_array : {
  __init_array_start = .;
  KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*) .init_array))
  __init_array_end = .;
}
.data : {
  *(.data .data.*)
  . = ALIGN(16);
}
/* The file holds everything up to here; what follows is cleared at start. */
__image_end = .;
.bss (NOLOAD) : {
  __bss_start = .;
  *(.bss .bss.* COMMON)
  . = ALIGN(4);
  __bss_end = .;
}
/* The stack grows down from the top of the segment. */
__stack_top = 0xFFFC;
ASSERT(__bss_end + __stack_size <= __stack_top, "tiny model: code, data and stack exceed 64 KiB")
/DISCARD/ : {
  *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.gnu.*) *(.rel.*)
}
