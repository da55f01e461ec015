/* The Markdown benchmark's peer: the file parsed by md4c, the parser that
 * leafbook's import uses, with the same extensions, and written out as HTML
 * by md4c's own renderer, as its md2html does (to /dev/null here).
 *
 *     md4c_peer FILE [--parse]
 *
 * --parse: md4c's parse alone, every callback doing nothing. */
#include <md4c-html.h>
#include <md4c.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const unsigned kFlags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS;

static void write_out(const MD_CHAR* text, MD_SIZE size, void* out) {
  fwrite(text, 1, size, (FILE*)out);
}

static int block(MD_BLOCKTYPE type, void* detail, void* data) {
  (void)type, (void)detail, (void)data;
  return 0;
}

static int span(MD_SPANTYPE type, void* detail, void* data) {
  (void)type, (void)detail, (void)data;
  return 0;
}

static int text(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* data) {
  (void)type, (void)text, (void)size, (void)data;
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fputs("usage: md4c_peer FILE [--parse]\n", stderr);
    return 2;
  }
  FILE* in = fopen(argv[1], "rb");
  if (in == NULL) return 1;
  fseek(in, 0, SEEK_END);
  const long size = ftell(in);
  fseek(in, 0, SEEK_SET);
  char* bytes = malloc((size_t)size + 1);
  if (bytes == NULL || fread(bytes, 1, (size_t)size, in) != (size_t)size) return 1;
  fclose(in);
  if (argc > 2 && strcmp(argv[2], "--parse") == 0) {
    MD_PARSER parser = {0, kFlags, block, block, span, span, text, NULL, NULL};
    return md_parse(bytes, (MD_SIZE)size, &parser, NULL) == 0 ? 0 : 1;
  }
  FILE* out = fopen("/dev/null", "wb");
  const int result = md_html(bytes, (MD_SIZE)size, write_out, out, kFlags, 0);
  fclose(out);
  free(bytes);
  return result == 0 ? 0 : 1;
}
