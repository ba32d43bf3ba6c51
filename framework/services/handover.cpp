/*
 * Packs file names into one message for the running copy and unpacks such a message on the
 * receiving side. HANDOVERFILES encodes and sends; HANDEDFILES reads what arrived, either that
 * packed list or a single file URL, and gives HandedFiles for both. The size and count limits are
 * checked before sending and again on decoding.
 */
#include "framework/services/handover.h"

#include "framework/services/file_urls.h"
#include "framework/services/shell.h"
#include "runtime/callchain.h"

namespace tvx {
namespace {

constexpr std::string_view kReplace = "sonvel-files 1 replace";
constexpr std::string_view kEnqueue = "sonvel-files 1 enqueue";
// An address longer than any path a file system takes is no file's.
constexpr std::size_t kMaxUriBytes = 64 * 1024;

}  // namespace

std::string encodeHandedFiles(const HandedFiles& handed) {
  std::string payload(handed.enqueue ? kEnqueue : kReplace);
  payload.push_back('\0');
  for (const std::string& file : handed.files) {
    payload += file;
    payload.push_back('\0');
  }
  return payload;
}

std::optional<HandedFiles> decodeHandedFiles(std::string_view payload) {
  // The closing NUL checked here means that the searches below always find an end.
  if (payload.size() > kMaxHandedBytes || payload.empty() || payload.back() != '\0') {
    return std::nullopt;
  }
  HandedFiles handed;
  std::size_t at = payload.find('\0');
  const std::string_view header = payload.substr(0, at);
  if (header == kEnqueue) {
    handed.enqueue = true;
  } else if (header != kReplace) {
    return std::nullopt;
  }
  // For the enqueue header and the one name "a.mp3", `at` goes from 23 to 29, the payload's size,
  // and the loop ends.
  for (++at; at < payload.size();) {
    const std::size_t end = payload.find('\0', at);
    // An empty name, or one more than the limit, refuses the whole payload, not just that name.
    if (end == at || handed.files.size() == kMaxHandedFiles) return std::nullopt;
    handed.files.emplace_back(payload.substr(at, end - at));
    at = end + 1;
  }
  if (handed.files.empty()) return std::nullopt;
  return handed;
}

HandOverResult HANDOVERFILES(const std::string& formName, const HandedFiles& handed) {
  TVX_ROUTINE("HANDOVERFILES");
  const std::string payload = encodeHandedFiles(handed);
  if (payload.size() > kMaxHandedBytes || handed.files.size() > kMaxHandedFiles) {
    return HandOverResult::TooLarge;
  }
  // A form's window class has the form's name.
  const auto answer = platform::os().sendToRunningCopy(formName, platform::kHandedFiles, payload);
  if (!answer) return HandOverResult::Unreachable;
  return *answer != 0 ? HandOverResult::Taken : HandOverResult::Refused;
}

std::optional<HandedFiles> HANDEDFILES(platform::LParam lParam) {
  const auto* data = reinterpret_cast<const platform::CopyData*>(lParam);
  // Null bytes pass only with size 0, which makes an empty view that is refused further on.
  if (!data || (data->size > 0 && !data->bytes)) return std::nullopt;
  const std::string_view bytes(static_cast<const char*>(data->bytes), data->size);
  if (data->kind == platform::kHandedFiles) return decodeHandedFiles(bytes);
  if (data->kind != platform::kHandedUri || bytes.size() > kMaxUriBytes) return std::nullopt;
  const auto path = pathOfFileUrl(bytes, pathRules().style);
  if (!path) return std::nullopt;
  // The decoded URL is taken as UTF-8; a name that cannot be converted is refused.
  auto native = platform::os().fromUtf8(*path);
  if (!native) return std::nullopt;
  return HandedFiles{false, {std::move(*native)}};
}

}  // namespace tvx
