// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "run/write_bulletin.h"

#include <optional>

#include "run/disk.h"
#include "run/file_identity.h"
#include "run/messages.h"

namespace {

// Why a path of kind `kind` takes no bulletin although the system would open
// it, or nothing when it may be written. A FIFO would hand the bulletin to
// whoever reads it, or, opened for reading and writing, to no one at all. A
// device that DOS and Windows name in every directory (AUX, COM1, PRN)
// would send it out of a port, to the modem line; the null device, which
// turns a bulletin off, and the console, which shows it, stay allowed, as
// does every device on Linux, reached only by naming /dev on purpose. A
// phantom drive would stop the run at a prompt for a disk, a name DOS
// forbids would make a file no board can open by name, and the running
// program's own file would be loaded as a program by the next run.
std::optional<Refusal> kind_refusal(FileKind kind) {
  switch (kind) {
    case FileKind::kNamedPipe:
      return Refusal::kNamedPipe;
    case FileKind::kSocket:
      return Refusal::kSocket;
    case FileKind::kDevice:
      return Refusal::kDevice;
    case FileKind::kPhantomDrive:
      return Refusal::kPhantomDrive;
    case FileKind::kForbiddenName:
      return Refusal::kForbiddenName;
    case FileKind::kRunningProgram:
      return Refusal::kProgramItself;
    case FileKind::kUnknown:
    case FileKind::kOther:
      break;
  }
  return std::nullopt;
}

}  // namespace

BulletinTarget look_at_bulletin(Bulletin which, const std::string& path) {
  return {.which = which,
          .path = path,
          .facts = usable_path(path) ? look_at_file(path.c_str()) : FileFacts{}};
}

bool names_config(const BulletinTarget& target, const FileIdentity& config,
                  std::FILE* out) {
  if (!same_file(target.facts.identity, config)) return false;
  report_refusal(out, target.which, target.path, Refusal::kConfigItself);
  return true;
}

bool names_program(const BulletinTarget& target, std::FILE* out) {
  if (target.facts.kind != FileKind::kRunningProgram) return false;
  report_refusal(out, target.which, target.path, Refusal::kProgramItself);
  return true;
}

bool write_bulletin(const BulletinTarget& target, const FieldPieces& file,
                    std::FILE* out) {
  const Bulletin which = target.which;
  const std::string& path = target.path;
  if (const std::optional<Refusal> refusal = kind_refusal(target.facts.kind)) {
    report_refusal(out, which, path, *refusal);
    return false;
  }
  const auto pieces = file.pieces();
  int error = 0;
  switch (replace_file(path, pieces, error)) {
    case ReplaceResult::kReplaced:
      return true;
    case ReplaceResult::kOpenFailed:
      if (error == kRefusedDeviceError) {
        report_refusal(out, which, path, Refusal::kDevice);
      } else {
        report_open_failure(out, which, path, error);
      }
      return false;
    case ReplaceResult::kWriteFailed:
      report_error(out, Action::kWriting, path, error);
      return false;
  }
  return false;
}
