/* SPDX-FileCopyrightText: 2026 The Korvanex authors */
/* SPDX-License-Identifier: MIT */
/* The floor for the benchmark: the least C program that does korvanex's I/O.
 * It takes the local time, which reads the system's time zone as korvanex's
 * stamp does, reads KORVANEX.CFG from the current directory, writes
 * COLOR_BYTES bytes to the file named on its first line, ASCII_BYTES bytes to
 * the file named on its second line and PANEL_BYTES bytes to standard output,
 * and nothing else. The three sizes are compiled in, taken from a real
 * korvanex run. */
#include <stdio.h>
#include <string.h>
#include <time.h>

#ifndef COLOR_BYTES
#error "compile with -DCOLOR_BYTES=<size of the colour bulletin>"
#endif
#ifndef ASCII_BYTES
#error "compile with -DASCII_BYTES=<size of the ASCII bulletin>"
#endif
#ifndef PANEL_BYTES
#error "compile with -DPANEL_BYTES=<bytes korvanex prints>"
#endif

#define LARGEST(a, b) ((a) > (b) ? (a) : (b))

/* What gets written: the content does not matter, only the number of bytes. */
static char payload[LARGEST(LARGEST(COLOR_BYTES, ASCII_BYTES), PANEL_BYTES) + 1];

/* Copies the line of `text` that begins at `pos` into `name`, dropping
 * carriage returns, and returns where the next line begins. */
static size_t take_line(const char *text, size_t size, size_t pos, char *name) {
  size_t out = 0;
  while (pos < size && text[pos] != '\n') {
    if (text[pos] != '\r' && out < 79) name[out++] = text[pos];
    ++pos;
  }
  name[out] = '\0';
  return pos + 1;
}

/* Replaces the file `name` with `size` bytes of the payload. */
static int write_file(const char *name, size_t size) {
  FILE *file = fopen(name, "w+b");
  if (file == NULL) return 1;
  fwrite(payload, 1, size, file);
  return fclose(file) != 0;
}

/* Takes the local time, reads the configuration, writes both files, then
 * standard output. */
int main(void) {
  char text[160];
  char color_name[80];
  char ascii_name[80];
  const time_t now = time(NULL);
  FILE *cfg;
  size_t size;
  size_t pos;
  if (localtime(&now) == NULL) return 1;
  cfg = fopen("KORVANEX.CFG", "rb");
  if (cfg == NULL) return 1;
  size = fread(text, 1, sizeof text, cfg);
  fclose(cfg);
  pos = take_line(text, size, 0, color_name);
  take_line(text, size, pos, ascii_name);
  if (write_file(color_name, COLOR_BYTES) != 0) return 1;
  if (write_file(ascii_name, ASCII_BYTES) != 0) return 1;
  fwrite(payload, 1, PANEL_BYTES, stdout);
  return fflush(stdout) != 0;
}
