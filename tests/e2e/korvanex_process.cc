// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "korvanex_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include <gtest/gtest.h>

#include "expected_stamp.h"
#include "report_text.h"

namespace fs = std::filesystem;

namespace {

// The user and group the unprivileged runs take, by the names Debian gives
// them; setpriv looks their ids up.
constexpr const char* kNobodyUser = "nobody";
constexpr const char* kNobodyGroup = "nogroup";

// True when this runner, and so the korvanex built beside it, is built with
// AddressSanitizer.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// How a run's memory limit is put on it.
enum class MemoryLimit { kNone, kAddressSpace, kDataSegment, kSanitizer };

// qemu's user-mode emulators keep the code they translate in a private
// writable buffer of 128 MiB, which a data-segment limit counts too; the
// emulated korvanex's own memory is what the limit leaves beyond it.
constexpr std::size_t kQemuCodeBufferMb = 128;

// True when $KORVANEX_RUNNER is one of qemu's user-mode emulators.
bool running_under_qemu() { return machine().runner.starts_with("qemu-"); }

MemoryLimit memory_limit_kind(const RunOptions& options) {
  // DOSBox and qemu do not even start under a limit of 64 MiB, and
  // KORVANEX.EXE has its one small segment whatever the host gives them.
  if (options.memory_limit_mb == 0 || machine().system == System::kDos) return MemoryLimit::kNone;
  if (machine().system == System::kWindows || running_under_qemu()) {
    return MemoryLimit::kDataSegment;
  }
  if (kAddressSanitizer) return MemoryLimit::kSanitizer;
  return MemoryLimit::kAddressSpace;
}

// The sanitizer options of a sanitized run, added to those the environment
// already gives. A memory limit of `mb` (not 0) bounds the run's memory: an
// allocation beyond it, or a resident size beyond it, is reported and aborts
// the run. A `traced` run, started through a wrapper such as strace, is not
// searched for leaks at its end: LeakSanitizer does that by tracing the
// program itself, which fails under another tracer and ends the run with
// a fatal error of its own.
std::string sanitizer_options(std::size_t mb, bool traced) {
  const char* given = std::getenv("ASAN_OPTIONS");
  std::string options = given != nullptr && *given != '\0' ? std::string(given) : "";
  auto add = [&options](const std::string& option) {
    options += (options.empty() ? "" : ":") + option;
  };
  if (mb != 0) {
    const std::string limit = std::to_string(mb);
    add("max_allocation_size_mb=" + limit + ":hard_rss_limit_mb=" + limit +
        ":allocator_may_return_null=0");
  }
  if (traced) add("detect_leaks=0");
  return options;
}


// A private temporary file, unlinked at once, holding `bytes`.
int temp_fd_with(const std::string& bytes) {
  std::string pattern = (fs::temp_directory_path() / "korvanex-in-XXXXXX").string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  unlink(pattern.c_str());
  if (!bytes.empty() &&
      write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    throw std::runtime_error("cannot write the input file");
  }
  lseek(fd, 0, SEEK_SET);
  return fd;
}

std::string read_all_fd(int fd) {
  std::string bytes;
  lseek(fd, 0, SEEK_SET);
  std::array<char, 4096> chunk{};
  ssize_t got = 0;
  while ((got = read(fd, chunk.data(), chunk.size())) > 0) {
    bytes.append(chunk.data(), static_cast<std::size_t>(got));
  }
  return bytes;
}

// What can be read from the terminal `fd` now, without waiting: a process
// the run left behind (Wine's server) may hold its other side open.
std::string read_available(int fd) {
  std::string bytes;
  (void)fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  std::array<char, 4096> chunk{};
  ssize_t got = 0;
  while ((got = read(fd, chunk.data(), chunk.size())) > 0) {
    bytes.append(chunk.data(), static_cast<std::size_t>(got));
  }
  return bytes;
}

// `path` made absolute from the current directory when it has a directory
// part; a bare name, which the system looks up in $PATH, as it is.
std::string absolute_if_relative(const std::string& path) {
  if (path.find('/') == std::string::npos) return path;
  return fs::absolute(path).lexically_normal().string();
}

// The file execvp would start for `name`: `name` itself when it holds a
// "/", else the first executable file of that name in a directory of $PATH
// (or of the system's default one), else `name`, which then fails to start.
std::string search_path(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/bin:/usr/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
    struct stat status {};
    if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return name;
}

// Pointers to the strings of `words` followed by a null pointer, as execve
// takes them; valid while `words` lives unchanged.
std::vector<char*> null_terminated(const std::vector<std::string>& words) {
  std::vector<char*> pointers;
  pointers.reserve(words.size() + 1);
  for (const auto& word : words) pointers.push_back(const_cast<char*>(word.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// The steps the child takes between fork and exec, each of which it names
// to the harness when it fails: then the program never started.
enum class StartStep : unsigned char {
  kGroup,
  kDirectory,
  kMemoryLimit,
  kFileSizeLimit,
  kInput,
  kOutput,
  kConsole,
  kExecute,
};

// What the child sends the harness when a step fails, through a pipe that
// a successful exec closes.
struct StartFailure {
  StartStep step;
  int error;
};

// Sends the harness which step failed and why, and ends the child. Only
// async-signal-safe calls.
[[noreturn]] void fail_start(int report_fd, StartStep step) {
  const StartFailure failure{step, errno};
  [[maybe_unused]] const ssize_t sent = write(report_fd, &failure, sizeof failure);
  _exit(127);
}

// The step the child reported failing on `report_fd`, in words naming
// what it could not do, or "" when it reported nothing: exec closed the
// pipe.
std::string start_failure_from(int report_fd, const std::string& command,
                               const std::string& dir, const RunOptions& options) {
  StartFailure failure{};
  ssize_t got = 0;
  while ((got = read(report_fd, &failure, sizeof failure)) < 0 && errno == EINTR) {
  }
  if (got != static_cast<ssize_t>(sizeof failure)) return "";
  std::string what;
  switch (failure.step) {
    case StartStep::kGroup: what = "cannot make its process group"; break;
    case StartStep::kDirectory: what = "cannot enter " + dir; break;
    case StartStep::kMemoryLimit: what = "cannot set its memory limit"; break;
    case StartStep::kFileSizeLimit: what = "cannot set its file-size limit"; break;
    case StartStep::kInput:
      what = "cannot open " + options.input_file.value_or("") + " as its standard input";
      break;
    case StartStep::kOutput:
      what = "cannot open " + options.output_file.value_or("") + " as its standard output";
      break;
    case StartStep::kConsole: what = "cannot open the terminal of its standard error"; break;
    case StartStep::kExecute: what = "cannot execute " + command; break;
  }
  return what + ": " + std::strerror(failure.error);
}

// What a runner writes to standard error when it cannot start the program
// at all. Wine's loader names the program it failed to open or start, or
// what of Wine itself it could not load or reach (its server, its prefix);
// when it cannot load the program as an image it falls back to start.exe,
// which then says "Application could not be started, ..." and
// "ShellExecuteEx failed: " with the reason.
constexpr std::string_view kRunnerStartFailures[] = {
    "Application could not be started",
    "wine: failed to open ",
    "wine: failed to start ",
    "wine: failed to load start.exe",
    "wine: failed to create main module",
    "wine: could not load ",
    "wine: could not exec",
    "wine: for some mysterious reason, the wine server",
    "wine: a wine server seems to be running, but I cannot connect to it",
    "is not owned by you",
    "-bit installation, it cannot",
};

// `words` joined by spaces.
std::string joined_words(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

// Waits for the child `pid` to end, up to `deadline`: true with its wait
// status once it has, false when the deadline came first. A descriptor for
// the process tells when it ends; where the system has none, the child is
// asked after every few milliseconds.
bool wait_until(pid_t pid, std::chrono::steady_clock::time_point deadline, int& wait_status) {
  using std::chrono::steady_clock;
#ifdef SYS_pidfd_open
  const int process = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  const int process = -1;
#endif
  for (;;) {
    const pid_t ended = waitpid(pid, &wait_status, WNOHANG);
    if (ended == pid || (ended < 0 && errno != EINTR)) break;
    const auto left = deadline - steady_clock::now();
    if (left <= steady_clock::duration::zero()) {
      if (process >= 0) close(process);
      return false;
    }
    const auto left_ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    if (process >= 0) {
      pollfd ready{process, POLLIN, 0};
      (void)poll(&ready, 1, static_cast<int>(std::min<long long>(left_ms, 60'000)));
    } else {
      const timespec pause{0, 5'000'000};
      (void)nanosleep(&pause, nullptr);
    }
  }
  if (process >= 0) close(process);
  return true;
}

}  // namespace

bool running_as_root() { return geteuid() == 0; }

std::string runner_start_failure(const std::string& output) {
  std::size_t at = std::string::npos;
  for (const std::string_view words : kRunnerStartFailures) at = std::min(at, output.find(words));
  if (at == std::string::npos) return "";
  // From the start of that line to the end, each run of line ends a space.
  const std::size_t line = output.rfind('\n', at);
  std::string text;
  for (const char c : output.substr(line == std::string::npos ? 0 : line + 1)) {
    const bool line_end = c == '\r' || c == '\n';
    if (!line_end) text += c;
    else if (!text.empty() && text.back() != ' ') text += ' ';
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string created_name(const std::string& name) {
  // A name DOS cannot hold (a space or a control character in it) is never
  // made: no file of that name can appear.
  const bool dos_can_hold = std::none_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) <= ' ';
  });
  if (machine().system != System::kDos || !dos_can_hold) return name;
  const std::size_t slash = name.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  const std::string last = name.substr(directory.size());
  const std::size_t dot = last.find('.');
  std::string dos = last.substr(0, std::min<std::size_t>(dot, 8));
  if (dot != std::string::npos) {
    dos += '.';
    dos += last.substr(dot + 1, 3);
  }
  for (char& c : dos) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return directory + dos;
}

std::size_t line_bound() {
  return machine().system == System::kDos ? 79 : std::size_t{64} * 1024;
}

std::string from_dos_text(const std::string& text) {
  std::string lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      lines.push_back('\n');
      ++i;
      continue;
    }
    if (text[i] == '\n') {
      ADD_FAILURE() << "a bare LF at byte " << i << " of standard output, which DOS shows as a "
                    << "line feed without a return: " << testing::PrintToString(text);
      break;
    }
    lines.push_back(text[i]);
  }
  return lines;
}

std::string program_path(const fs::path& path) {
  if (machine().board_path == BoardPath::kDriveC) return "C:";
  if (machine().board_path == BoardPath::kItself) return path.string();
  std::string windows = "Z:" + path.lexically_normal().string();
  for (char& c : windows) {
    if (c == '/') c = '\\';
  }
  return windows;
}

namespace {

// The Wine prefix owned by nobody, or "" when none was given.
std::string nobody_wine_prefix() {
  const char* prefix = std::getenv("KORVANEX_NOBODY_WINEPREFIX");
  return prefix != nullptr ? prefix : "";
}

// `program` copied into a directory that user nobody can enter, once per
// test run: the build beside the tests lies wherever the checkout does,
// which may be a directory only root can enter (a private temporary
// directory, root's home), and Wine and qemu open the program as the user
// they run as.
std::string reachable_by_nobody(const std::string& program) {
  static const ScratchDir dir;
  static std::map<std::string, std::string> copies;
  auto& copy = copies[program];
  if (copy.empty()) {
    const auto readable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                          fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(dir.path(), readable);
    const fs::path target = dir.path() / std::to_string(copies.size()) / fs::path(program).filename();
    fs::create_directory(target.parent_path());
    fs::permissions(target.parent_path(), readable);
    fs::copy_file(program, target);
    fs::permissions(target, readable);
    copy = target.string();
  }
  return copy;
}

}  // namespace

std::string korvanex_program() {
  const char* bin = std::getenv("KORVANEX_BIN");
  // A relative $KORVANEX_BIN names a file from where the tests started,
  // not from the scratch directory the run starts in.
  return bin != nullptr && *bin != '\0' ? absolute_if_relative(bin) : KORVANEX_BIN;
}

std::string own_program_path() {
  if (machine().system == System::kDos) return "D:\\PROGRAM.EXE";
  return program_path(korvanex_program());
}

RunResult run_korvanex(const fs::path& dir, const RunOptions& options) {
  std::vector<std::string> argv;
  const bool as_nobody = options.unprivileged && running_as_root();
  if (as_nobody) {
    argv = {"setpriv", std::string("--reuid=") + kNobodyUser,
            std::string("--regid=") + kNobodyGroup, "--clear-groups", "--"};
  }
  argv.insert(argv.end(), options.wrapper.begin(), options.wrapper.end());
  if (!options.stand_in.empty()) {
    argv.insert(argv.end(), options.stand_in.begin(), options.stand_in.end());
  } else {
    const std::size_t runner_at = argv.size();
    for (auto& word : runner_command()) argv.push_back(word);
    // A DOS runner lies in the checkout, which user nobody may not be
    // able to enter: its program, the runner's first word, is copied.
    if (as_nobody && machine().system == System::kDos) {
      argv[runner_at] = reachable_by_nobody(argv[runner_at]);
    }
    const std::string program = options.program ? *options.program : korvanex_program();
    argv.push_back(as_nobody ? reachable_by_nobody(program) : program);
  }
  argv.insert(argv.end(), options.args.begin(), options.args.end());
  const std::string command = search_path(argv.front());

  // The run sees the test's own environment under the C locale, so that the
  // console passes the panel's bytes unchanged; options.env overrides both.
  auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  std::map<std::string, std::string> overrides = {{"LC_ALL", "LC_ALL=C"}};
  if (as_nobody && machine().system == System::kWindows && !nobody_wine_prefix().empty()) {
    overrides["WINEPREFIX"] = "WINEPREFIX=" + nobody_wine_prefix();
  }
  const MemoryLimit limit = memory_limit_kind(options);
  const bool traced = !options.wrapper.empty();
  if (limit == MemoryLimit::kSanitizer || (kAddressSanitizer && traced)) {
    overrides["ASAN_OPTIONS"] =
        "ASAN_OPTIONS=" + sanitizer_options(limit == MemoryLimit::kSanitizer
                                                ? options.memory_limit_mb
                                                : 0,
                                            traced);
  }
  // A DOS runner writes files of its own before DOS starts: it puts the
  // limit on DOS alone, where it can.
  const bool limit_file_size = options.file_size_limit_bytes != 0 && machine().system != System::kDos;
  if (options.file_size_limit_bytes != 0 && !limit_file_size) {
    overrides["KORVANEX_DOS_FILE_SIZE_LIMIT"] =
        "KORVANEX_DOS_FILE_SIZE_LIMIT=" + std::to_string(options.file_size_limit_bytes);
  }
  for (const auto& entry : options.env) overrides[name_of(entry)] = entry;
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (!overrides.contains(name_of(*e))) env.emplace_back(*e);
  }
  for (const auto& [name, entry] : overrides) env.push_back(entry);

  // Everything the child needs is made here, before fork: the child of a
  // process with other threads running (a test's answering thread) may only
  // make async-signal-safe calls, so it allocates nothing.
  const std::vector<char*> args = null_terminated(argv);
  const std::vector<char*> envp = null_terminated(env);
  const char* const work_dir = dir.c_str();
  const char* const input_path = options.input_file ? options.input_file->c_str() : nullptr;
  const char* const output_path =
      options.output_file && !options.output_file->empty() ? options.output_file->c_str()
                                                           : nullptr;
  const bool output_closed = options.output_file && options.output_file->empty();

  const int in_fd = options.input && !options.input_file ? temp_fd_with(*options.input) : -1;
  const int out_fd = temp_fd_with("");
  const int err_fd = temp_fd_with("");
  // The terminal standard error is, when asked for: the run gets its
  // other side by name.
  const int console_fd = options.console ? posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
  if (options.console &&
      (console_fd < 0 || grantpt(console_fd) != 0 || unlockpt(console_fd) != 0)) {
    throw std::runtime_error("no terminal for the run's console");
  }
  const std::string console_name = options.console ? ptsname(console_fd) : "";
  const char* const console_path = options.console ? console_name.c_str() : nullptr;
  // A pipe with no reader left: its reading end is closed before the run.
  std::array<int, 2> pipe_fds{-1, -1};
  if (options.output_closed_pipe) {
    if (pipe2(pipe_fds.data(), O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    close(pipe_fds[0]);
  }
  const std::size_t limit_mb =
      options.memory_limit_mb + (running_under_qemu() ? kQemuCodeBufferMb : 0);
  const rlim_t limit_bytes = static_cast<rlim_t>(limit_mb) << 20U;
  const auto deadline = std::chrono::steady_clock::now() + options.time_limit;
  // The child's report of a step that failed before exec; exec closes it.
  std::array<int, 2> report_fds{-1, -1};
  if (pipe2(report_fds.data(), O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // A group of its own, so that a run past its time limit is killed with
    // whatever it started (Wine's and qemu's own processes).
    if (setpgid(0, 0) != 0) fail_start(report_fds[1], StartStep::kGroup);
    if (chdir(work_dir) != 0) fail_start(report_fds[1], StartStep::kDirectory);
    // SIGPIPE as a shell leaves it, whatever this runner does with it.
    (void)std::signal(SIGPIPE, SIG_DFL);
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    sigprocmask(SIG_UNBLOCK, &pipe_signal, nullptr);
    if (limit == MemoryLimit::kAddressSpace || limit == MemoryLimit::kDataSegment) {
      const rlimit bound{limit_bytes, limit_bytes};
      if (setrlimit(limit == MemoryLimit::kAddressSpace ? RLIMIT_AS : RLIMIT_DATA, &bound) != 0) {
        fail_start(report_fds[1], StartStep::kMemoryLimit);
      }
    }
    if (limit_file_size || options.file_size_limit_bytes != 0) {
      // Ignored signals stay ignored in the program exec starts.
      (void)std::signal(SIGXFSZ, SIG_IGN);
      const auto bytes = static_cast<rlim_t>(options.file_size_limit_bytes);
      const rlimit bound{bytes, bytes};
      if (limit_file_size && setrlimit(RLIMIT_FSIZE, &bound) != 0) {
        fail_start(report_fds[1], StartStep::kFileSizeLimit);
      }
    }
    if (input_path != nullptr) {
      const int fd = open(input_path, O_RDONLY);
      if (fd < 0 || dup2(fd, STDIN_FILENO) < 0) fail_start(report_fds[1], StartStep::kInput);
    } else if (in_fd >= 0) {
      dup2(in_fd, STDIN_FILENO);
    } else {
      close(STDIN_FILENO);
    }
    if (options.output_closed_pipe) {
      if (dup2(pipe_fds[1], STDOUT_FILENO) < 0) fail_start(report_fds[1], StartStep::kOutput);
    } else if (output_closed) {
      close(STDOUT_FILENO);
    } else if (output_path != nullptr) {
      const int fd = open(output_path, O_WRONLY);
      if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) fail_start(report_fds[1], StartStep::kOutput);
    } else {
      dup2(out_fd, STDOUT_FILENO);
    }
    if (console_path != nullptr) {
      const int fd = open(console_path, O_RDWR | O_NOCTTY);
      if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) fail_start(report_fds[1], StartStep::kConsole);
    } else {
      dup2(err_fd, STDERR_FILENO);
    }
    execve(command.c_str(), args.data(), envp.data());
    fail_start(report_fds[1], StartStep::kExecute);
  }
  // Set from both sides, so the group exists whichever runs first.
  (void)setpgid(pid, pid);
  if (pipe_fds[1] >= 0) close(pipe_fds[1]);
  close(report_fds[1]);
  RunResult result;
  int wait_status = 0;
  if (!wait_until(pid, deadline, wait_status)) {
    (void)kill(-pid, SIGKILL);
    (void)kill(pid, SIGKILL);
    while (waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
    }
    result.timed_out = true;
    ADD_FAILURE() << "the run of " << joined_words(argv) << " in " << dir
                  << " timed out: it did not end within "
                  << std::chrono::duration<double>(options.time_limit).count()
                  << " s and was killed with its process group";
  }
  result.status = !result.timed_out && WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  result.out = read_all_fd(out_fd);
  result.err = read_all_fd(err_fd);
  if (console_fd >= 0) {
    result.console = read_available(console_fd);
    close(console_fd);
  }
  result.not_started = start_failure_from(report_fds[0], command, dir.string(), options);
  close(report_fds[0]);
  if (result.not_started.empty() && !result.timed_out) {
    for (const std::string* output : {&result.err, &result.out}) {
      if (const std::string words = runner_start_failure(*output); !words.empty()) {
        result.not_started = "its runner says \"" + words + "\"";
        break;
      }
    }
  }
  if (!result.not_started.empty()) {
    ADD_FAILURE() << "the run of " << joined_words(argv) << " in " << dir
                  << " did not start: " << result.not_started
                  << "; its standard error: " << shortened(result.err);
  }
  // A run that never started printed the runner's words, not DOS text.
  if (machine().system == System::kDos && result.not_started.empty()) {
    result.out = from_dos_text(result.out);
  }
  if (in_fd >= 0) close(in_fd);
  close(out_fd);
  close(err_fd);
  return result;
}

std::time_t clock_before_run() {
  timespec now{};
  (void)clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return now.tv_sec;
}

std::time_t clock_after_run() {
  timespec now{};
  (void)clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec;
}

std::time_t earliest_stamp_time(std::time_t before) {
  return before - (machine().system == System::kDos ? 1 : 0);
}

std::time_t latest_stamp_time(std::time_t after) { return after; }

void expect_stamp_between(const std::string& stamp, std::time_t before, std::time_t after) {
  const std::time_t first = earliest_stamp_time(before);
  const std::time_t last = latest_stamp_time(after);
  for (std::time_t t = first; t <= last; ++t) {
    if (expected_stamp(t) == stamp) return;
  }
  ADD_FAILURE() << "stamp \"" << stamp << "\" is not the time of the run: it is none of the "
                << "stamps from \"" << expected_stamp(first) << "\" to \""
                << expected_stamp(last) << "\"";
}
