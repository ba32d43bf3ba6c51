/*
 * Puts the player on the session bus under the MPRIS interfaces and hands clients' commands on to
 * the player's window. State flows out through MediaPlayerService::update, which refreshes the
 * tags when the track changes, stores the status in PlayerObject, then signals what differs from
 * the previous status. Calls come in through handleMessage, which works on a copy of the stored
 * status; what a command changes is seen in a later update. One mutex in PlayerObject guards what
 * both sides share. Registration is tried once, from the event loop, and signals go out only after
 * it has succeeded.
 */
#include "platform/desktop/mpris.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "platform/constants.h"
#include "platform/desktop/cover_art.h"
#include "platform/desktop/mpris_values.h"
#include "platform/portable/media_commands.h"

namespace desktop {
namespace {

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

// The bus may call from its own thread: the status is read under a lock, and
// commands go through the thread-safe post.
class PlayerObject : public QDBusVirtualObject {
 public:
  PlayerObject(platform::Platform& os, CopyDataMailbox& mailbox,
               std::function<std::optional<std::int64_t>(platform::DeviceId)> position)
      : os_(os), mailbox_(mailbox), position_(std::move(position)) {}

  void set(const platform::PlayerStatus& status, const QString& trackId) {
    std::lock_guard lock(mutex_);
    status_ = status;
    trackId_ = trackId;
  }
  void setDetails(mpris::TrackDetails details) {
    std::lock_guard lock(mutex_);
    details_ = std::move(details);
  }
  mpris::TrackDetails details() {
    std::lock_guard lock(mutex_);
    return details_;
  }

  QString introspect(const QString&) const override { return mpris::introspection(); }

  // Where the status's track is heard now, in µs.
  std::int64_t positionUs(const platform::PlayerStatus& status) {
    // No device or no known position counts as 0; otherwise 1500 ms becomes 1500000 µs. No lock is
    // taken here, because now and interfaceProperties call this with mutex_ held, so the position
    // source must not call back into this object.
    if (!status.device) return 0;
    return position_(status.device).value_or(0) * 1000;
  }

  // The caller passes the status, so a signal describes the status being announced; the lock is
  // for askedVolume_, which a client's Set may be changing.
  mpris::PlayerNow now(const platform::PlayerStatus& status) {
    std::lock_guard lock(mutex_);
    return {positionUs(status), mpris::shownVolume(status, askedVolume_)};
  }

  // Returning false leaves the message to Qt, which answers Introspect through introspect and
  // reports unknown methods itself. Returning true means that a reply has been sent here.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override {
    if (message.path() != kObjectPath) return false;
    if (message.interface() == kPropertiesInterface) return properties(message, bus);
    const std::string method = message.member().toStdString();
    platform::PlayerStatus status;
    QString trackId;
    {
      // Both are copied under one lock, so that the id SetPosition compares belongs to the status
      // it checks. The lock ends with the block, before any command runs.
      std::lock_guard lock(mutex_);
      status = status_;
      trackId = trackId_;
    }
    const QList<QVariant> args = message.arguments();
    if (auto command = portable::mediaCommandForMethod(method)) {
      portable::postMediaCommand(os_, status, *command);
    } else if (method == "OpenUri") {
      // The player takes the file as it takes one handed over by a second start.
      const QByteArray uri = args.isEmpty() ? QByteArray() : args[0].toString().toUtf8();
      // Without a window or an address nothing is handed over, but the caller still gets its
      // reply.
      if (status.window && !uri.isEmpty()) {
        mailbox_.put({status.window, {}, platform::kHandedUri, uri.toStdString(), nullptr});
      }
    } else if (method == "Quit") {
      // The menu's exit: the release of all forms runs and the playlist is kept.
      if (status.window) os_.postMessage(status.window, platform::WM_CLOSE, 0, 1);
    } else if (method == "Seek" && args.size() == 1) {
      // Before the start goes to its start; past the end is the end of the track.
      if (mpris::canSeek(status))
        seekTo(status, std::max<qlonglong>(0, positionUs(status) + args[0].toLongLong()));
    } else if (method == "SetPosition" && args.size() == 2) {
      const qlonglong at = args[1].toLongLong();
      // Only for the track that plays, and only within it.
      if (mpris::canSeek(status) && args[0].value<QDBusObjectPath>().path() == trackId && at >= 0 &&
          at <= status.lengthMs * 1000)
        seekTo(status, at);
    } else if (method != "Raise") {
      // Raise goes on to the empty reply and does nothing, in line with CanRaise being false.
      // Unknown names, and Seek or SetPosition with a wrong number of arguments, end here.
      return false;
    }
    // The reply says that the call was taken, not that it had an effect: a seek that canSeek
    // refuses gets it too.
    bus.send(message.createReply());
    return true;
  }

 private:
  // The map is built anew for each request, so Position is the one heard at that moment. An
  // unknown interface gives an empty map, which GetAll turns into an error.
  QVariantMap interfaceProperties(const QString& name) {
    std::lock_guard lock(mutex_);
    if (name == QLatin1String(mpris::kRootInterface)) return mpris::rootProperties();
    if (name == QLatin1String(mpris::kPlayerInterface))
      return mpris::playerProperties(
          status_, trackId_, {positionUs(status_), mpris::shownVolume(status_, askedVolume_)},
          details_);
    return {};
  }

  bool properties(const QDBusMessage& message, const QDBusConnection& bus) {
    const QList<QVariant> args = message.arguments();
    const QString member = message.member();
    const QString interface = args.isEmpty() ? QString() : args[0].toString();
    // The lock taken inside is released on return, which matters because the Set branch locks the
    // same non-recursive mutex again.
    const QVariantMap values = interfaceProperties(interface);
    if (member == QLatin1String("GetAll") && args.size() == 1) {
      if (values.isEmpty()) return error(message, bus, "UnknownInterface", interface);
      bus.send(message.createReply(QVariant(values)));
      return true;
    }
    if (member == QLatin1String("Get") && args.size() == 2) {
      auto it = values.find(args[1].toString());
      if (it == values.end()) return error(message, bus, "UnknownProperty", args[1].toString());
      bus.send(message.createReply(QVariant::fromValue(QDBusVariant(*it))));
      return true;
    }
    if (member == QLatin1String("Set") && args.size() == 3) {
      // Rate stays 1.0; the volume goes to the player, which keeps whole percents.
      const double given = args[2].value<QDBusVariant>().variant().toDouble();
      // NaN has to be stopped here: clamp would let it through, and lround has no meaningful
      // result for it.
      if (interface == QLatin1String(mpris::kPlayerInterface) &&
          args[1].toString() == QLatin1String("Volume") && !std::isnan(given)) {
        // A volume of 0.456 is remembered as given and posted as 46; 1.7 is cut to 1.0 and posted
        // as 100.
        const double asked = std::clamp(given, 0.0, 1.0);
        std::lock_guard lock(mutex_);
        askedVolume_ = asked;
        if (status_.window)
          os_.postMessage(status_.window, portable::kSetVolumeMessage,
                          static_cast<platform::WParam>(std::lround(asked * 100)), 0);
      }
      bus.send(message.createReply());
      return true;
    }
    return false;
  }

  // The result is true because the error reply settles the message; with false, Qt would answer it
  // a second time.
  static bool error(const QDBusMessage& message, const QDBusConnection& bus, const char* name,
                    const QString& what) {
    bus.send(message.createErrorReply(
        QStringLiteral("org.freedesktop.DBus.Error.") + QLatin1String(name), what));
    return true;
  }

  // Takes µs and posts whole milliseconds, so 1234567 becomes 1234. Negative positions do not get
  // this far: Seek by -8 s from 5 s is raised to 0, and SetPosition drops them.
  void seekTo(const platform::PlayerStatus& status, qlonglong us) {
    if (status.window)
      os_.postMessage(status.window, portable::kSeekMessage,
                      static_cast<platform::WParam>(us / 1000), 0);
  }

  platform::Platform& os_;
  CopyDataMailbox& mailbox_;
  std::function<std::optional<std::int64_t>(platform::DeviceId)> position_;
  // Guards the four members below. It is not recursive, so code that holds it must not call set,
  // setDetails, details or now.
  std::mutex mutex_;
  platform::PlayerStatus status_;
  QString trackId_ = kNoTrack;
  std::optional<double> askedVolume_;  // the last volume a client set
  mpris::TrackDetails details_;        // of status_'s file
};

}  // namespace

// The bus reaches only the object member. The rest has no lock and belongs to update, the
// destructor and the registration callback, which therefore have to share one thread.
struct MediaPlayerService::Impl {
  Impl(platform::Platform& os, CopyDataMailbox& mailbox, Sources sources)
      : object(os, mailbox, std::move(sources.position)),
        tags(std::move(sources.tags)),
        artFolder(std::move(sources.artFolder)) {}
  PlayerObject object;
  std::function<TrackTags(const std::string&)> tags;
  std::string artFolder;
  std::string detailsPath;  // the file whose details the object holds
  // Set when the attempt is queued, so a later update does not queue another; a failed attempt is
  // not repeated.
  bool tried = false;
  bool registered = false;
  QString busName;
  platform::PlayerStatus last;
  QString lastTrack = kNoTrack;
  std::map<std::string, int> trackNumbers;  // a file keeps its id while the program runs

  // The first file gets 1 and the next 2; coming back to the first finds its 1 again, because
  // try_emplace leaves an existing entry alone.
  QString trackIdOf(const platform::PlayerStatus& status) {
    if (status.path.empty()) return kNoTrack;
    auto it =
        trackNumbers.try_emplace(status.path, static_cast<int>(trackNumbers.size()) + 1).first;
    return QStringLiteral("/org/sonvel/track/%1").arg(it->second);
  }

  bool registerOnBus() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    // The object comes before the name, so a client that reacts to the name appearing already
    // finds something to call.
    if (!bus.registerVirtualObject(kObjectPath, &object)) return false;
    const QString name = QStringLiteral("org.mpris.MediaPlayer2.sonvel");
    // If the plain name cannot be had, the one with the process id is tried, such as
    // org.mpris.MediaPlayer2.sonvel.instance4321.
    for (const QString& candidate :
         {name, name + QStringLiteral(".instance%1").arg(static_cast<qint64>(::getpid()))}) {
      if (bus.registerService(candidate)) {
        busName = candidate;
        return true;
      }
    }
    // Takes the first step back, since the destructor cleans up only after a successful
    // registration.
    bus.unregisterObject(kObjectPath);
    return false;
  }

  // Position is not among the properties announce sends, so clients learn of a jump through this
  // signal.
  void seeked(const platform::PlayerStatus& status) {
    QDBusMessage signal = QDBusMessage::createSignal(
        kObjectPath, QString::fromLatin1(mpris::kPlayerInterface), QStringLiteral("Seeked"));
    signal << static_cast<qlonglong>(object.now(status).positionUs);
    QDBusConnection::sessionBus().send(signal);
  }

  // Each name in changed must be a key of playerProperties, or an invalid value would be sent. The
  // empty list at the end says that no property changed without its new value being included.
  void announce(const QStringList& changed, const QString& trackId,
                const platform::PlayerStatus& status) {
    if (changed.isEmpty()) return;
    const QVariantMap all =
        mpris::playerProperties(status, trackId, object.now(status), object.details());
    QVariantMap values;
    for (const QString& name : changed) values.insert(name, all.value(name));
    QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, kPropertiesInterface,
                                                     QStringLiteral("PropertiesChanged"));
    signal << QString::fromLatin1(mpris::kPlayerInterface) << values << QStringList();
    QDBusConnection::sessionBus().send(signal);
  }
};

MediaPlayerService::MediaPlayerService(platform::Platform& os, CopyDataMailbox& mailbox,
                                       Sources sources)
    : impl_(std::make_unique<Impl>(os, mailbox, std::move(sources))) {}

MediaPlayerService::~MediaPlayerService() {
  // impl_ is destroyed after this body, so the bus lets go of the object while it still exists.
  if (!impl_->registered) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  bus.unregisterService(impl_->busName);
  bus.unregisterObject(kObjectPath);
}

void MediaPlayerService::update(const platform::PlayerStatus& status) {
  const QString trackId = impl_->trackIdOf(status);
  // Only the track that plays has its tags read, once, when its device opens:
  // a long list costs nothing more, and a start with nothing open loads nothing.
  if (status.path != impl_->detailsPath) {
    mpris::TrackDetails details;
    // Stays empty while a path is named but no device is open, so each update comes back here
    // until the tags can be read.
    impl_->detailsPath.clear();
    if (!status.path.empty() && status.device && impl_->tags) {
      details.tags = impl_->tags(status.path);
      impl_->detailsPath = status.path;
    }
    if (auto art = coverArtFile(details.tags.picture, details.tags.pictureMime, impl_->artFolder))
      details.artPath = *art;
    // metadata uses artPath and not the picture bytes, so they are not kept with the details.
    details.tags.picture.clear();
    impl_->object.setDetails(std::move(details));
  }
  // Stored before a signal goes out, so a client that answers the signal with GetAll reads the new
  // status.
  impl_->object.set(status, trackId);
  if (!impl_->tried && status.window) {
    // Once the loop waits: the start (the tray icon first) does not wait for the bus.
    impl_->tried = true;
    // With the object as context, the callback is dropped if the service is destroyed first, so
    // the raw impl pointer is valid whenever it runs.
    QTimer::singleShot(0, &impl_->object,
                       [impl = impl_.get()] { impl->registered = impl->registerOnBus(); });
  }
  if (impl_->registered) {
    impl_->announce(mpris::changedPlayerProperties(impl_->last, impl_->lastTrack, status, trackId),
                    trackId, status);
    if (status.seeks != impl_->last.seeks) impl_->seeked(status);
  }
  // Kept up before registration too; the first signal then carries just the latest change, and a
  // client gets the full state with GetAll.
  impl_->last = status;
  impl_->lastTrack = trackId;
}

}  // namespace desktop
