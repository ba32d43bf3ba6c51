// A session manager for tests: the smallest XSMP server that registers its
// clients and, when told "end" on standard input, ends the session as a logout
// does: a shutdown save for every client, then the order to die.
// It prints "SESSION_MANAGER=<address>" once listening and "registered" for each client.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

extern "C" int _IceTransNoListen(const char* protocol);

namespace {

// Filled by newClient and emptied by closeConnection; the "end" command walks it to reach the
// clients.
std::set<SmsConn> clients;

// The previous id is freed unread, so a client that asks to resume an old session still gets a new
// id. The flush matters when stdout is a pipe: the line would otherwise sit in the buffer while
// the test waits for it.
Status registerClient(SmsConn c, SmPointer, char* previousId) {
  std::free(previousId);
  char* id = SmsGenerateClientID(c);
  SmsRegisterClientReply(c, id);
  std::free(id);
  std::printf("registered\n");
  std::fflush(stdout);
  return 1;
}
// Each client is told to die as soon as its own save is done, without waiting for the others.
void saveDone(SmsConn c, SmPointer, Bool) { SmsDie(c); }
void interactRequest(SmsConn c, SmPointer, int) { SmsInteract(c); }
void interactDone(SmsConn, SmPointer, Bool) {}
void saveRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
// Granted at once; no other client's first phase is waited for.
void phase2Request(SmsConn c, SmPointer) { SmsSaveYourselfPhase2(c); }
// The order matters: the ICE connection has to be fetched while c still exists, because SmsCleanUp
// frees c. Erasing c first keeps a later "end" from using a freed connection.
void closeConnection(SmsConn c, SmPointer, int count, char** reasons) {
  SmFreeReasons(count, reasons);
  clients.erase(c);
  IceConn ice = SmsGetIceConnection(c);
  SmsCleanUp(c);
  IceCloseConnection(ice);
}
// The callback owns both the array and the properties in it, so both are freed. Nothing is stored,
// which is why getProperties returns an empty list.
void setProperties(SmsConn, SmPointer, int count, SmProp** props) {
  for (int i = 0; i < count; ++i) SmFreeProperty(props[i]);
  std::free(props);
}
void deleteProperties(SmsConn, SmPointer, int count, char** names) {
  for (int i = 0; i < count; ++i) std::free(names[i]);
  std::free(names);
}
void getProperties(SmsConn c, SmPointer) { SmsReturnProperties(c, 0, nullptr); }

// libSM calls this for a new client before it registers. The mask tells the library which
// callbacks were filled in, so a callback added here needs its bit there as well.
Status newClient(SmsConn c, SmPointer, unsigned long* mask, SmsCallbacks* cb, char**) {
  clients.insert(c);
  cb->register_client.callback = registerClient;
  cb->interact_request.callback = interactRequest;
  cb->interact_done.callback = interactDone;
  cb->save_yourself_request.callback = saveRequest;
  cb->save_yourself_phase2_request.callback = phase2Request;
  cb->save_yourself_done.callback = saveDone;
  cb->close_connection.callback = closeConnection;
  cb->set_properties.callback = setProperties;
  cb->delete_properties.callback = deleteProperties;
  cb->get_properties.callback = getProperties;
  *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
          SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
          SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
          SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
  return 1;
}

// Serves both as the host check of SmsInitialize and as that of the ICE listeners.
Bool anyLocalHost(char*) { return True; }

}  // namespace

int main() {
  char error[256] = {};
  if (!SmsInitialize("sonvel-test", "1", newClient, nullptr, anyLocalHost, sizeof error, error)) {
    std::fprintf(stderr, "session manager: %s\n", error);
    return 1;
  }
  _IceTransNoListen("tcp");  // this machine only
  // A client that ends breaks its connection; libICE's own handler would end
  // the manager there, before it can take its socket away.
  IceSetIOErrorHandler([](IceConn) {});
  int count = 0;
  IceListenObj* listeners = nullptr;
  if (!IceListenForConnections(&count, &listeners, sizeof error, error) || count == 0) {
    std::fprintf(stderr, "session manager: %s\n", error);
    return 1;
  }
  // Lets a client connect without an authentication cookie, so the test needs no ICE authority
  // file.
  for (int i = 0; i < count; ++i) IceSetHostBasedAuthProc(listeners[i], anyLocalHost);
  char* address = IceComposeNetworkIdList(count, listeners);
  std::printf("SESSION_MANAGER=%s\n", address);
  std::fflush(stdout);
  std::free(address);

  std::vector<IceConn> connections;
  int code = 0;
  for (;;) {
    // The poll set is rebuilt on every pass: standard input at index 0, then the listeners, then
    // the connections known at this point. With two listeners the first connection sits at index
    // 3.
    std::vector<pollfd> fds{{STDIN_FILENO, POLLIN, 0}};
    for (int i = 0; i < count; ++i)
      fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
    for (IceConn ice : connections) fds.push_back({IceConnectionNumber(ice), POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      code = 1;
      break;
    }
    if (fds[0].revents) {
      char line[64];
      if (!std::fgets(line, sizeof line, stdin)) break;  // the test has gone
      // Three characters are compared because fgets keeps the newline. The save is a shutdown save
      // with no interaction allowed; each client's answer arrives later through IceProcessMessages
      // and ends in saveDone.
      if (std::strncmp(line, "end", 3) == 0)
        for (SmsConn c : clients) SmsSaveYourself(c, SmSaveBoth, True, SmInteractStyleNone, False);
    }
    for (int i = 0; i < count; ++i) {
      if (!fds[1 + i].revents) continue;
      IceAcceptStatus status;
      IceConn ice = IceAcceptConnection(listeners[i], &status);
      if (!ice) continue;
      IceConnectStatus state;
      // The handshake is completed here before the loop goes on, so a client that stalls in it
      // holds up the others. An I/O error leaves the state pending, and the connection is then
      // closed below like a rejected one.
      while ((state = IceConnectionStatus(ice)) == IceConnectPending) {
        if (IceProcessMessages(ice, nullptr, nullptr) == IceProcessMessagesIOError) break;
      }
      if (state == IceConnectAccepted)
        connections.push_back(ice);
      else
        IceCloseConnection(ice);
    }
    std::vector<IceConn> open;
    for (std::size_t i = 0; i < connections.size(); ++i) {
      IceConn ice = connections[i];
      if (fds[1 + count + i].revents &&
          IceProcessMessages(ice, nullptr, nullptr) != IceProcessMessagesSuccess) {
        continue;  // closed
      }
      open.push_back(ice);
    }
    connections = open;
  }
  IceFreeListenObjs(count, listeners);  // takes its socket out of /tmp/.ICE-unix
  return code;
}
