/* SPDX-FileCopyrightText: 2026 The Korvanex authors */
/* SPDX-License-Identifier: MIT */
/* Runs a command and writes its peak resident set size in KiB to a file: the
 * VmHWM line of /proc/PID/status, read as the command exits, with its memory
 * still in place, so it counts every page of the command's own image.
 * getrusage's ru_maxrss, the figure GNU time prints, is taken from the
 * kernel's per-CPU page counters without summing them on current kernels,
 * and it keeps the high-water mark of the caller's forked copy from before
 * the exec: a static program that does nothing shows 548 KiB there and 700
 * KiB in VmHWM, so small programs could not be told apart.
 *
 * FILE gets the figure on its first line, then one line for each mapping of
 * the command's address space: the KiB of it resident at the exit, and the
 * mapping as /proc/PID/smaps names it, to see where the pages lie.
 *
 * Usage: peak_rss FILE command [argument...]
 * Exits with the command's status, or 2 when it cannot be measured. */
#define _GNU_SOURCE
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

/* The VmHWM of process `pid` in KiB, or -1 when it cannot be read. */
static long peak_of(pid_t pid) {
  char path[64];
  char line[256];
  long peak = -1;
  FILE *status;
  snprintf(path, sizeof path, "/proc/%ld/status", (long)pid);
  status = fopen(path, "r");
  if (status == NULL) return -1;
  while (fgets(line, sizeof line, status) != NULL) {
    if (strncmp(line, "VmHWM:", 6) == 0 && sscanf(line + 6, "%ld", &peak) != 1) {
      peak = -1;
    }
  }
  fclose(status);
  return peak;
}

/* Writes to `out` the resident KiB of each mapping of process `pid`. */
static int write_mappings(pid_t pid, FILE *out) {
  char path[64];
  char line[512];
  char mapping[512] = "";
  long kib;
  FILE *smaps;
  snprintf(path, sizeof path, "/proc/%ld/smaps", (long)pid);
  smaps = fopen(path, "r");
  if (smaps == NULL) return -1;
  while (fgets(line, sizeof line, smaps) != NULL) {
    /* A mapping's first line starts with its address range, in hex. */
    if (strchr("0123456789abcdef", line[0]) != NULL && strchr(line, '-') != NULL) {
      snprintf(mapping, sizeof mapping, "%s", line);
    } else if (sscanf(line, "Rss: %ld", &kib) == 1) {
      fprintf(out, "%6ld %s", kib, mapping);
    }
  }
  fclose(smaps);
  return 0;
}

int main(int argc, char **argv) {
  pid_t pid;
  int status;
  long peak = -1;
  FILE *out = NULL;
  if (argc < 3) {
    fprintf(stderr, "usage: peak_rss FILE command [argument...]\n");
    return 2;
  }
  pid = fork();
  if (pid < 0) {
    perror("peak_rss: fork");
    return 2;
  }
  if (pid == 0) {
    /* Traced, the child stops once the command is loaded. */
    ptrace(PTRACE_TRACEME, 0, NULL, NULL);
    execvp(argv[2], argv + 2);
    perror(argv[2]);
    _exit(127);
  }
  if (waitpid(pid, &status, 0) < 0 || !WIFSTOPPED(status)) {
    fprintf(stderr, "peak_rss: %s did not start\n", argv[2]);
    return 2;
  }
  /* From here on the command runs untouched until it exits. */
  ptrace(PTRACE_SETOPTIONS, pid, NULL, (void *)PTRACE_O_TRACEEXIT);
  ptrace(PTRACE_CONT, pid, NULL, NULL);
  for (;;) {
    if (waitpid(pid, &status, 0) < 0) {
      perror("peak_rss: waitpid");
      return 2;
    }
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      peak = peak_of(pid);
      out = fopen(argv[1], "w");
      if (out == NULL || fprintf(out, "%ld\n", peak) < 0 ||
          write_mappings(pid, out) != 0 || fclose(out) != 0) {
        perror(argv[1]);
        peak = -1;
      }
      ptrace(PTRACE_CONT, pid, NULL, NULL);
    } else {
      /* A signal for the command itself: pass it on. */
      ptrace(PTRACE_CONT, pid, NULL, (void *)(long)WSTOPSIG(status));
    }
  }
  if (peak < 0) {
    fprintf(stderr, "peak_rss: no VmHWM for %s\n", argv[2]);
    return 2;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
