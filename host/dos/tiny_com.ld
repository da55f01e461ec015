/* A tiny-model .COM program: the image exactly as it lies at PSP:0100h. */
OUTPUT_FORMAT(binary)
OUTPUT_ARCH(i386)
ENTRY(_start)

__load_base = 0;
__stack_size = 0x800;

SECTIONS
{
  INCLUDE tiny_sections.ld
}
