// A MIDI output for the tests, installed as the prefix's MIDI mapper: Wine has
// no synthesizer here, so without it a MIDI play would never end. It takes the
// sequencer's events at once and appends each short message to C:\midi-events.log
// (one hexadecimal number a line), so a test can see what was played.
#include <windows.h>
// windows.h first.
#include <mmddk.h>
#include <mmsystem.h>

#include <cstdio>

extern "C" BOOL WINAPI DriverCallback(DWORD_PTR callback, DWORD flags, HDRVR device, DWORD message,
                                      DWORD_PTR user, DWORD_PTR param1, DWORD_PTR param2);

namespace {

MIDIOPENDESC opened{};
DWORD callbackFlags = 0;

void notify(DWORD message, DWORD_PTR param) {
  DriverCallback(opened.dwCallback, callbackFlags, reinterpret_cast<HDRVR>(opened.hMidi), message,
                 opened.dwInstance, param, 0);
}

void logEvent(DWORD event) {
  if (std::FILE* log = std::fopen("C:\\midi-events.log", "ab")) {
    std::fprintf(log, "%06lx\n", static_cast<unsigned long>(event & 0xFFFFFF));
    std::fclose(log);
  }
}

}  // namespace

extern "C" __declspec(dllexport) DWORD WINAPI
    modMessage(UINT, UINT message, DWORD_PTR, DWORD_PTR param1, DWORD_PTR param2) {
  switch (message) {
    case MODM_GETNUMDEVS:
      return 1;
    case MODM_GETDEVCAPS: {
      auto* caps = reinterpret_cast<MIDIOUTCAPSW*>(param1);
      if (param2 < sizeof *caps) return MMSYSERR_INVALPARAM;
      *caps = {};
      lstrcpyW(caps->szPname, L"Test MIDI out");
      caps->wTechnology = MOD_SYNTH;
      caps->wVoices = 16;
      caps->wNotes = 16;
      caps->wChannelMask = 0xFFFF;
      return MMSYSERR_NOERROR;
    }
    case MODM_OPEN:
      opened = *reinterpret_cast<MIDIOPENDESC*>(param1);
      callbackFlags = HIWORD(param2 & CALLBACK_TYPEMASK);
      notify(MOM_OPEN, 0);
      return MMSYSERR_NOERROR;
    case MODM_CLOSE:
      notify(MOM_CLOSE, 0);
      return MMSYSERR_NOERROR;
    case MODM_DATA:
      logEvent(static_cast<DWORD>(param1));
      return MMSYSERR_NOERROR;
    case MODM_LONGDATA: {
      auto* header = reinterpret_cast<MIDIHDR*>(param1);
      header->dwFlags = (header->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
      notify(MOM_DONE, param1);
      return MMSYSERR_NOERROR;
    }
    case MODM_RESET:
      return MMSYSERR_NOERROR;
    default:
      return MMSYSERR_NOTSUPPORTED;
  }
}

extern "C" __declspec(dllexport) LRESULT WINAPI
    DriverProc(DWORD_PTR, HDRVR driver, UINT message, LPARAM param1, LPARAM param2) {
  switch (message) {
    case DRV_LOAD:
    case DRV_FREE:
    case DRV_OPEN:
    case DRV_CLOSE:
    case DRV_ENABLE:
    case DRV_DISABLE:
      return 1;
    default:
      return DefDriverProc(0, driver, message, param1, param2);
  }
}
