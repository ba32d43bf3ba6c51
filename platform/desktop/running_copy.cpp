/*
 * Carries data from a second start of the program to the copy that runs already, and the answer
 * back. The second start waits for a bus name derived from the lock and makes a blocking call. In
 * the running copy, Receiver checks the call and puts a letter into the mailbox; deliverCopyData
 * later takes it out, sends WM_COPYDATA to the window and passes the result to the letter's
 * callback, which sends the bus reply. Both sides share the path, interface and method constants,
 * so they must change together.
 */
#include "platform/desktop/running_copy.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QThread>
#include <QTimer>
#include <cstdio>

#include "platform/constants.h"
#include "platform/desktop/desktop_state.h"
#include "platform/desktop/name_hash.h"

namespace desktop {
namespace {

const QString kPath = QStringLiteral("/org/sonvel/RunningCopy");
const QString kInterface = QStringLiteral("org.sonvel.RunningCopy1");
const QString kMethod = QStringLiteral("HandOver");
constexpr int kNameWaitMs =
    10000;  // a copy that has just started takes its name once its loop runs
constexpr int kReplyMs = 30000;

// Runs on the bus's thread: the receiver is reached through the mailbox.
class Receiver : public QDBusVirtualObject {
 public:
  Receiver(std::string lockName, CopyDataMailbox& mailbox)
      : lockName_(std::move(lockName)), mailbox_(mailbox) {}

  // The argument types here have to agree with the signature that handleMessage checks and the
  // order in which handToRunningCopy appends them.
  QString introspect(const QString&) const override {
    return QStringLiteral(R"(<interface name="org.sonvel.RunningCopy1">
<method name="HandOver"><arg direction="in" type="ay" name="Lock"/><arg direction="in" type="s" name="WindowClass"/><arg direction="in" type="u" name="Kind"/><arg direction="in" type="ay" name="Data"/><arg direction="out" type="i" name="Answer"/></method>
</interface>
)");
  }

  // False leaves the message to QtDBus, which answers it with an error. True means that the reply
  // is this class's task, either sent already or due later from the letter's callback.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override {
    if (message.path() != kPath || message.interface() != kInterface ||
        message.member() != kMethod) {
      return false;
    }
    const QList<QVariant> args = message.arguments();
    // Reads as ay, s, u, ay: lock, window class, kind and data. It is checked before the arguments
    // are indexed below.
    if (message.signature() != QLatin1String("aysuay") || args.size() != 4) {
      return refuse(message, bus, "InvalidArgs", "HandOver takes (ay, s, u, ay)");
    }
    const QByteArray lock = args[0].toByteArray();
    const QByteArray data = args[3].toByteArray();
    // Only a copy of this very program, and no more than one handover may hold.
    if (lock.toStdString() != lockName_) {
      return refuse(message, bus, "NotThisProgram", "another program's lock");
    }
    if (static_cast<std::size_t>(data.size()) > platform::kMaxCopyData) {
      return refuse(message, bus, "TooLarge", "more than a handover may hold");
    }
    // The letter names a window class and no window, so deliverCopyData has to search for the
    // target.
    CopyDataLetter letter;
    letter.windowClass = args[1].toString().toStdString();
    letter.kind = args[2].toUInt();
    letter.payload = data.toStdString();
    // The message is captured by copy because the reply is made after handleMessage has returned.
    // The answer is narrowed to int, as the method's out argument is a D-Bus "i".
    letter.answered = [message](std::optional<platform::LResult> answer) {
      QDBusConnection bus = QDBusConnection::sessionBus();
      if (answer) {
        bus.send(message.createReply(static_cast<int>(*answer)));
      } else {
        bus.send(message.createErrorReply(kInterface + QStringLiteral(".NoWindow"),
                                          QStringLiteral("no window of that class")));
      }
    };
    mailbox_.put(std::move(letter));
    return true;
  }

 private:
  // Returns true since an error reply is an answer too; handleMessage can then return the result
  // directly.
  static bool refuse(const QDBusMessage& message, const QDBusConnection& bus, const char* name,
                     const char* why) {
    bus.send(message.createErrorReply(kInterface + QLatin1Char('.') + QLatin1String(name),
                                      QLatin1String(why)));
    return true;
  }

  std::string lockName_;
  CopyDataMailbox& mailbox_;
};

}  // namespace

std::string runningCopyBusName(const std::string& lockName) {
  // Sixteen hex digits and the closing zero. A hash of 0x1f ends the name in
  // Copy_000000000000001f; the letters in front matter, as no part of a bus name may begin with a
  // digit.
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(nameHash(lockName)));
  return std::string("org.sonvel.Sonvel.Copy_") + hash;
}

struct RunningCopyService::Impl {
  Impl(std::string lockName, CopyDataMailbox& mailbox)
      : name(QString::fromStdString(runningCopyBusName(lockName))),
        receiver(std::move(lockName), mailbox) {}
  // Must stay declared before receiver: members are initialised in this order, and receiver's
  // initialiser moves lockName away.
  QString name;
  Receiver receiver;
  bool registered = false;
};

RunningCopyService::RunningCopyService(std::string lockName, CopyDataMailbox& mailbox)
    : impl_(std::make_unique<Impl>(std::move(lockName), mailbox)) {}

RunningCopyService::~RunningCopyService() {
  if (!impl_->registered) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  // The name goes first, so a new caller finds no copy at all instead of a name without its
  // object.
  bus.unregisterService(impl_->name);
  bus.unregisterObject(kPath);
}

void RunningCopyService::registerSoon() {
  // The receiver is the timer's context object: if the service is destroyed before the loop runs,
  // the callback is dropped and the raw impl pointer is not used.
  QTimer::singleShot(0, &impl_->receiver, [impl = impl_.get()] {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.registerVirtualObject(kPath, &impl->receiver)) return;
    // The object is in place before the name, because a second start calls as soon as it sees the
    // name. If the name cannot be had, the object is withdrawn and the destructor has nothing to
    // undo.
    if (!bus.registerService(impl->name)) {
      bus.unregisterObject(kPath);
      return;
    }
    impl->registered = true;
  });
}

std::optional<platform::LResult> handToRunningCopy(const std::string& lockName,
                                                   const std::string& windowClass,
                                                   std::uintptr_t kind,
                                                   const std::string& payload) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()) return std::nullopt;
  const QString name = QString::fromStdString(runningCopyBusName(lockName));
  // A name already there costs no sleep. Otherwise it is looked for every 50 ms and given up after
  // 200 sleeps, 10000 ms, not counting the bus calls themselves.
  for (int waited = 0; !bus.interface()->isServiceRegistered(name).value(); waited += 50) {
    if (waited >= kNameWaitMs) return std::nullopt;
    QThread::msleep(50);
  }
  QDBusMessage call = QDBusMessage::createMethodCall(name, kPath, kInterface, kMethod);
  // The Qt types decide the signature, so the casts are needed: QByteArray goes as ay, QString as
  // s and uint as u. A kind wider than 32 bits is cut.
  call << QByteArray::fromStdString(lockName) << QString::fromStdString(windowClass)
       << static_cast<uint>(kind) << QByteArray::fromStdString(payload);
  const QDBusMessage reply = bus.call(call, QDBus::Block, kReplyMs);
  // An error reply, such as NoWindow or a timeout, ends here as no answer.
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
    return std::nullopt;
  }
  bool ok = false;
  const int answer = reply.arguments()[0].toInt(&ok);
  if (!ok) return std::nullopt;
  return answer;
}

// ---- What a second start hands over --------------------------------------------

platform::LResult DesktopPlatform::dispatchMessage(const platform::Message& m) {
  // Messages without a window have no procedure to go to: the copy-data notice empties the
  // mailbox, and others are dropped.
  if (!m.window) {
    if (m.message == kCopyDataMessage) deliverCopyData();
    return 0;
  }
  return EmulatedPlatform::dispatchMessage(m);
}

// Each letter to its window, as the system delivers a message sent from another thread.
void DesktopPlatform::deliverCopyData() {
  for (CopyDataLetter& letter : impl_->mailbox.takeAll()) {
    platform::Window target = letter.window;
    if (!target) {
      // Class names are compared without regard to case, and only windows without a parent count;
      // the first match in the table is taken.
      const QString wanted = QString::fromStdString(letter.windowClass).toUpper();
      for (const auto& [value, rec] : windowTable()) {
        if (!rec.parent && QString::fromStdString(rec.className).toUpper() == wanted) {
          target = rec.handle;
          break;
        }
      }
    }
    std::optional<platform::LResult> answer;
    // A window named in the letter may have been destroyed since it was posted, hence the second
    // test.
    if (target && isWindow(target)) {
      // The structure and its pointer last only for this turn of the loop, so a window that needs
      // the data later has to copy it.
      platform::CopyData data{letter.kind, static_cast<std::uint32_t>(letter.payload.size()),
                              letter.payload.data()};
      answer =
          sendMessage(target, platform::WM_COPYDATA, 0, reinterpret_cast<platform::LParam>(&data));
    }
    // Called without a window as well: the empty answer becomes an error reply, which spares the
    // sender the full wait.
    if (letter.answered) letter.answered(answer);
  }
}

std::optional<platform::LResult> DesktopPlatform::sendToRunningCopy(const std::string& windowClass,
                                                                    std::uintptr_t kind,
                                                                    const std::string& payload) {
  // Empty unless the lock was found taken, so createNamedLock has to run before this can reach
  // another copy.
  if (impl_->takenLock.empty()) return std::nullopt;
  return handToRunningCopy(impl_->takenLock, windowClass, kind, payload);
}

}  // namespace desktop
