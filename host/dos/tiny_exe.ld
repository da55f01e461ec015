/* A tiny-model MZ program. The 32-byte header (2 paragraphs, no relocations)
   is written here: e_cblp/e_cp give exactly the size of header plus image,
   so DOS loads only the image and a book appended to the file stays on disk.
   DOS places the load module at PSP + 10h; the image is linked at offset 100h
   and the initial CS and SS are FFF0h relative to the load module, which is
   the PSP itself, so the program starts exactly as a .COM program would.
   The extra paragraphs complete the 64 KiB segment: .bss and the stack. */
OUTPUT_FORMAT(binary)
OUTPUT_ARCH(i386)
ENTRY(_start)

__header_size = 0x20;
__load_base = __header_size;
__stack_size = 0x1000;

SECTIONS
{
  .mz_header 0 : AT(0) {
    SHORT(0x5A4D)                                 /* e_magic "MZ" */
    SHORT(__file_size % 512)                      /* e_cblp: bytes in the last page */
    SHORT((__file_size + 511) / 512)              /* e_cp: 512-byte pages */
    SHORT(0)                                      /* e_crlc: relocations */
    SHORT(__header_size / 16)                     /* e_cparhdr */
    SHORT(__extra_paragraphs)                     /* e_minalloc */
    SHORT(__extra_paragraphs)                     /* e_maxalloc */
    SHORT(0xFFF0)                                 /* e_ss: the PSP segment */
    SHORT(__stack_top)                            /* e_sp */
    SHORT(0)                                      /* e_csum */
    SHORT(_start)                                 /* e_ip */
    SHORT(0xFFF0)                                 /* e_cs: the PSP segment */
    SHORT(0x1C)                                   /* e_lfarlc */
    SHORT(0)                                      /* e_ovno */
    LONG(0)                                       /* pad to 32 bytes */
  }
  INCLUDE tiny_sections.ld
  __file_size = __header_size + (__image_end - 0x100);
  /* Paragraphs from the PSP: 10h for the PSP, the image, then these. */
  __extra_paragraphs = 0xFF0 - (__image_end - 0x100 + 15) / 16;
}
