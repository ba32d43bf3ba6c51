#include "platform/desktop/dialogs.h"

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/constants.h"
#include "platform/desktop/desktop_state.h"
#include "platform/desktop/line_layout.h"
#include "platform/desktop/portal.h"
#include "runtime/text.h"

namespace desktop {

namespace {
constexpr std::uint32_t kButtonMask = 0x0F;
constexpr std::uint32_t kIconMask = 0xF0;
constexpr std::uint32_t kDefaultMask = 0xF00;
constexpr std::intptr_t kLaunchOk = 42;
constexpr int kAboutLineChars = 60;  // the about box's widest line, in average characters
constexpr std::intptr_t kFileNotFound = 2;
constexpr std::intptr_t kNoAssociation = 31;
constexpr int kOpenerStartMs = 5000;
constexpr int kOpenerAnswerMs = 3000;  // an opener that fails has said so long before

std::string osName() {
  QFile release(QStringLiteral("/etc/os-release"));
  if (release.open(QIODevice::ReadOnly | QIODevice::Text)) {
    QTextStream in(&release);
    while (!in.atEnd()) {
      QString line = in.readLine();
      if (line.startsWith(QStringLiteral("PRETTY_NAME="))) {
        QString value = line.mid(12);
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
          value = value.mid(1, value.size() - 2);
        return value.toStdString();
      }
    }
  }
  return "Linux";
}
// Large enough that the detail view's columns (name, size, type, date) are
// not cut: each column as wide as its longest usual text, the name the rest.
void sizeFileDialog(QFileDialog& dialog) {
  const QFontMetrics metrics(dialog.font());
  const int pad = metrics.horizontalAdvance(QStringLiteral("MM"));
  const int size = metrics.horizontalAdvance(QStringLiteral("1023.9 KiB")) + pad;
  const int type = metrics.horizontalAdvance(QStringLiteral("MPEG-4 audio File")) + pad;
  const int date = metrics.horizontalAdvance(QLocale().toString(
                       QDateTime(QDate(2026, 12, 28), QTime(23, 58)), QLocale::ShortFormat)) +
                   pad;
  const int name = metrics.horizontalAdvance(QLatin1Char('x')) * 40;
  QSize wanted(name + size + type + date + 260, metrics.height() * 30);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    wanted = wanted.boundedTo(screen->availableGeometry().size() * 9 / 10);
  dialog.resize(wanted);
  if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = view->header();
    if (header->count() >= 4) {
      header->resizeSection(1, size);
      header->resizeSection(2, type);
      header->resizeSection(3, date);
      header->resizeSection(0, std::max(name, wanted.width() - 200 - size - type - date));
    }
  }
}

}  // namespace

namespace {
// The system's filter text as (description, patterns) pairs.
std::vector<std::pair<std::string, std::string>> filterPairs(const std::string& filterText) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start < filterText.size()) {
    std::size_t end = filterText.find('\0', start);
    if (end == std::string::npos) end = filterText.size();
    if (end == start) break;
    parts.push_back(filterText.substr(start, end - start));
    start = end + 1;
  }
  std::vector<std::pair<std::string, std::string>> pairs;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) pairs.emplace_back(parts[i], parts[i + 1]);
  return pairs;
}

// The desktop's own chooser through the portal; nothing without one.
std::optional<std::vector<std::string>> portalChoice(const platform::OpenFileRequest& request) {
  PortalFileRequest ask;
  if (request.title) ask.title = QString::fromUtf8(request.title->c_str());
  if (request.initialDir) ask.folder = QString::fromUtf8(request.initialDir->c_str());
  for (const auto& [name, patterns] : filterPairs(request.filter))
    ask.filters.emplace_back(QString::fromUtf8(name.c_str()),
                             QString::fromUtf8(patterns.c_str()).split(u';', Qt::SkipEmptyParts));
  ask.currentFilter = request.filterIndex > 0 ? request.filterIndex - 1 : 0;
  ask.multiple = (request.flags & platform::OFN_ALLOWMULTISELECT) != 0;
  std::optional<QStringList> files = portalOpenFiles(ask);
  if (!files) return std::nullopt;
  std::vector<std::string> paths;
  for (const QString& f : *files) paths.push_back(f.toStdString());
  return paths;
}

// Qt's own dialog, in the program's colours (the desktop's scheme).
std::optional<std::vector<std::string>> qtChoice(const platform::OpenFileRequest& request) {
  QFileDialog dialog;
  dialog.setWindowModality(Qt::WindowModal);  // without a parent it blocks nothing
  if (request.title) dialog.setWindowTitle(QString::fromUtf8(request.title->c_str()));
  if (request.initialDir) dialog.setDirectory(QString::fromUtf8(request.initialDir->c_str()));
  QStringList filters;
  for (const std::string& f : qtFilters(request.filter)) filters << QString::fromUtf8(f.c_str());
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    std::size_t index = request.filterIndex > 0 ? request.filterIndex - 1 : 0;
    if (index < static_cast<std::size_t>(filters.size()))
      dialog.selectNameFilter(filters[static_cast<int>(index)]);
  }
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode((request.flags & platform::OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                                                                      : QFileDialog::ExistingFile);
  // Qt's own dialog, so that its size and columns are ours to set.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setViewMode(QFileDialog::Detail);
  sizeFileDialog(dialog);
  if (dialog.exec() != QDialog::Accepted) return std::vector<std::string>();
  std::vector<std::string> paths;
  for (const QString& f : dialog.selectedFiles()) paths.push_back(f.toStdString());
  return paths;
}
}  // namespace

std::vector<std::string> qtFilters(const std::string& filterText) {
  std::vector<std::string> filters;
  for (auto [name, patterns] : filterPairs(filterText)) {
    std::replace(patterns.begin(), patterns.end(), ';', ' ');
    filters.push_back(name + " (" + patterns + ")");
  }
  return filters;
}

bool packSelection(const std::vector<std::string>& paths, platform::OpenFileRequest& request) {
  if (paths.empty()) return false;
  std::string packed;
  request.fileOffset = 0;
  request.fileExtension = 0;
  if (paths.size() == 1) {
    const std::string& path = paths.front();
    packed = path;
    std::size_t slash = path.rfind('/');
    std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = path.rfind('.');
    request.fileOffset = static_cast<std::uint16_t>(nameStart);
    // A name without an extension reports 0, and the caller reads the buffer
    // as one text: the same path.
    if (dot != std::string::npos && dot > nameStart && dot + 1 < path.size())
      request.fileExtension = static_cast<std::uint16_t>(dot + 1);
  } else {
    std::string folder = std::filesystem::path(paths.front()).parent_path().string();
    packed = folder;
    packed.push_back('\0');
    request.fileOffset = static_cast<std::uint16_t>(packed.size());
    for (const std::string& path : paths) {
      packed += std::filesystem::path(path).filename().string();
      packed.push_back('\0');
    }
  }
  packed.push_back('\0');
  if (packed.size() > request.file.size()) return false;
  std::fill(request.file.begin(), request.file.end(), '\0');
  std::copy(packed.begin(), packed.end(), request.file.begin());
  return true;
}

bool openFileDialog(platform::OpenFileRequest& request) {
  request.error = 0;
  std::optional<std::vector<std::string>> chosen = portalChoice(request);
  if (!chosen) chosen = qtChoice(request);
  if (chosen->empty()) return false;
  std::vector<std::string> paths;
  for (const std::string& f : *chosen) {
    const QFileInfo info(QString::fromStdString(f));
    if (!info.isFile()) return false;
    paths.push_back(QDir::cleanPath(info.absoluteFilePath()).toStdString());
  }
  if (!packSelection(paths, request)) {
    request.error = platform::FNERR_BUFFERTOOSMALL;
    return false;
  }
  if (!(request.flags & platform::OFN_NOCHANGEDIR)) {
    std::string folder = std::filesystem::path(paths.front()).parent_path().string();
    if (!folder.empty() && ::chdir(folder.c_str()) != 0) {
      // The folder stays as it was; the choice itself stands.
    }
  }
  return true;
}

bool bringDialogToFront() {
  QWidget* shown = QApplication::activeModalWidget();
  if (!shown) return false;
  shown->raise();
  shown->activateWindow();
  return true;
}

int messageBox(const std::string& text, const std::string& title, std::uint32_t style) {
  QMessageBox box;
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromUtf8(text.c_str()));
  box.setWindowTitle(QString::fromUtf8(title.c_str()));
  switch (style & kIconMask) {
    case platform::MB_ICONSTOP:
      box.setIcon(QMessageBox::Critical);
      break;
    case platform::MB_ICONQUESTION:
      box.setIcon(QMessageBox::Question);
      break;
    case platform::MB_ICONWARNING:
      box.setIcon(QMessageBox::Warning);
      break;
    case platform::MB_ICONINFORMATION:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      break;
  }
  struct Button {
    QMessageBox::StandardButton qt;
    int id;
  };
  std::vector<Button> buttons;
  switch (style & kButtonMask) {
    case 1:  // OK, Cancel
      buttons = {{QMessageBox::Ok, platform::IDOK}, {QMessageBox::Cancel, 2}};
      break;
    case 2:  // Abort, Retry, Ignore
      buttons = {{QMessageBox::Abort, 3}, {QMessageBox::Retry, 4}, {QMessageBox::Ignore, 5}};
      break;
    case 3:  // Yes, No, Cancel
      buttons = {{QMessageBox::Yes, platform::IDYES},
                 {QMessageBox::No, platform::IDNO},
                 {QMessageBox::Cancel, 2}};
      break;
    case platform::MB_YESNO:
      buttons = {{QMessageBox::Yes, platform::IDYES}, {QMessageBox::No, platform::IDNO}};
      break;
    case 5:  // Retry, Cancel
      buttons = {{QMessageBox::Retry, 4}, {QMessageBox::Cancel, 2}};
      break;
    default:
      buttons = {{QMessageBox::Ok, platform::IDOK}};
      break;
  }
  QMessageBox::StandardButtons all;
  for (const Button& b : buttons) all |= b.qt;
  box.setStandardButtons(all);
  std::size_t defaultIndex = (style & kDefaultMask) >> 8;
  if (defaultIndex < buttons.size()) box.setDefaultButton(buttons[defaultIndex].qt);
  if (style & (platform::MB_TOPMOST | platform::MB_SYSTEMMODAL))
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
  int answer = box.exec();
  for (const Button& b : buttons)
    if (answer == b.qt) return b.id;
  // Closed from the title bar: Cancel when there is one, else the only button.
  for (const Button& b : buttons)
    if (b.id == 2) return 2;
  return buttons.size() == 1 ? buttons.front().id : 0;
}

// Laid out as the system's about box: the title before "#", then the line after
// it or the system's name, the other text, and the icon.
void aboutBox(const std::string& appText, const std::string& otherText, const QImage* icon) {
  std::size_t hash = appText.find('#');
  std::string title = hash == std::string::npos ? appText : appText.substr(0, hash);
  std::string first = hash == std::string::npos ? "" : appText.substr(hash + 1);
  if (first.empty()) first = osName();
  QMessageBox box;
  box.setWindowModality(Qt::WindowModal);  // without a parent it blocks nothing
  box.setWindowTitle(QString::fromUtf8(title.c_str()));
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromUtf8(first.c_str()));
  box.setInformativeText(QString::fromUtf8(otherText.c_str()));
  // Qt reads the informative text as rich text when it looks like some, and
  // wraps it at the width of the line above, which leaves lone words: its
  // lines are ours.
  if (auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
    informative->setTextFormat(Qt::PlainText);
    informative->setWordWrap(false);
    const QFontMetrics metrics(informative->font());
    informative->setText(boxLines(
                             QString::fromUtf8(otherText.c_str()),
                             [&](const QString& line) { return metrics.horizontalAdvance(line); },
                             kAboutLineChars * metrics.averageCharWidth())
                             .join(u'\n'));
  }
  if (icon && !icon->isNull()) box.setIconPixmap(QPixmap::fromImage(*icon));
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

std::string launchTarget(const std::optional<std::string>& file,
                         const std::optional<std::string>& parameters) {
  static const std::string kHandler = "url.dll,FileProtocolHandler";
  std::string f = file.value_or("");
  const std::string lower = runtime::lowerAscii(f);
  if (lower == "rundll32.exe" || lower == "rundll32") {
    std::string p = parameters.value_or("");
    if (p.compare(0, kHandler.size(), kHandler) != 0) return "";
    std::size_t start = p.find_first_not_of(' ', kHandler.size());
    return start == std::string::npos ? "" : p.substr(start);
  }
  return f;
}

// Opens through the desktop's opener, xdg-open, started with its argument as a
// list, never through a shell. Where nothing takes the URL it ends at once with
// an error; where it runs the program in front (no desktop of its own to hand
// the URL to) it is still running after a moment, and that program was started.
std::intptr_t launch(const std::string& target) {
  if (target.empty()) return kFileNotFound;
  QString text = QString::fromUtf8(target.c_str());
  QUrl url;
  if (QFileInfo::exists(text))
    url = QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
  else
    url = QUrl(text, QUrl::TolerantMode);
  if (!url.isValid() || url.scheme().isEmpty()) return kFileNotFound;
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) return kNoAssociation;
  // Not deleted while it runs: deleting it would end the program it started.
  auto* process = new QProcess;
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->setProgram(opener);
  process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
  process->start();
  if (!process->waitForStarted(kOpenerStartMs)) {
    delete process;
    return kNoAssociation;
  }
  // A local loop, as a modal one: the program's queue is served meanwhile.
  QEventLoop loop;
  QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(kOpenerAnswerMs, &loop, &QEventLoop::quit);
  if (process->state() != QProcess::NotRunning) loop.exec();
  if (process->state() != QProcess::NotRunning) {
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return kLaunchOk;
  }
  const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
  delete process;
  return opened ? kLaunchOk : kNoAssociation;
}

// ---- Dialogs and the shell ----------------------------------------------------

bool DesktopPlatform::getOpenFileName(platform::OpenFileRequest& request) {
  return openFileDialog(request);
}

int DesktopPlatform::messageBox(platform::Window, const std::string& text, const std::string& title,
                                std::uint32_t style) {
  return desktop::messageBox(text, title, style);
}

bool DesktopPlatform::shellAbout(platform::Window, const std::string& appText,
                                 const std::string& otherText, platform::Icon icon) {
  std::optional<QImage> image = icon ? impl_->images.source(icon.value) : std::nullopt;
  aboutBox(appText, otherText, image ? &*image : nullptr);
  return true;
}

std::intptr_t DesktopPlatform::shellExecute(platform::Window, const std::optional<std::string>&,
                                            const std::optional<std::string>& file,
                                            const std::optional<std::string>& parameters,
                                            const std::optional<std::string>&, int) {
  return launch(launchTarget(file, parameters));
}

bool DesktopPlatform::bringDialogToFront() { return desktop::bringDialogToFront(); }

}  // namespace desktop
