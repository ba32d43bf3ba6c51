// The registry itself: records by slot, searches by handle and id, the name index.
#include "framework/core/registry.h"

#include "framework/core/core_state.h"
#include "framework/core/run_time_errors.h"
#include "runtime/process.h"
#include "runtime/text.h"

namespace tvx {

SysData& registry() { return runtime::processLocal<SysData>(); }

FormRecord& form(int slot) {
  auto& forms = registry().Forms;
  if (slot < 1 || slot > static_cast<int>(forms.size())) detail::raiseNoSlot("form", slot);
  return forms[slot - 1];
}

const ControlDetails& ControlDetailsPart::read() const {
  static const ControlDetails neutral;
  return part_ ? *part_ : neutral;
}

ControlDetails& ControlDetailsPart::write() {
  if (!part_) part_ = std::make_unique<ControlDetails>();
  return *part_;
}

ControlRecord& control(int slot) {
  auto& controls = registry().Controls;
  if (slot < 1 || slot > static_cast<int>(controls.size())) detail::raiseNoSlot("control", slot);
  return controls[slot - 1];
}

int findFormByHandle(platform::Window window) {
  if (!window) return 0;
  const auto& forms = registry().Forms;
  for (std::size_t i = 0; i < forms.size(); ++i) {
    if (forms[i].Handle == window) return static_cast<int>(i) + 1;
  }
  return 0;
}

int findControlById(int id) {
  if (id == 0) return 0;
  const auto& controls = registry().Controls;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].Id == id && controls[i].Type != "POPUP") return static_cast<int>(i) + 1;
  }
  return 0;
}

int findControlByHandle(platform::Window window) {
  if (!window) return 0;
  const auto& controls = registry().Controls;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].Handle == window) return static_cast<int>(i) + 1;
  }
  return 0;
}

namespace {
// Names are texts of bytes; a unit separator never appears in one.
constexpr char kControlSeparator = '\x1f';

// Keys are built at every lookup by name: one string, upper-cased in place.
void appendUpper(std::string& key, const std::string& name) {
  for (char c : name) key.push_back(runtime::upperAscii(c));
}

void buildFormKey(std::string& key, const std::string& formName) {
  key.clear();
  key.reserve(1 + formName.size());
  key.push_back('_');
  appendUpper(key, formName);
}

void buildControlKey(std::string& key, const std::string& formName,
                     const std::string& controlName) {
  key.clear();
  key.reserve(2 + formName.size() + controlName.size());
  key.push_back('_');
  appendUpper(key, formName);
  key.push_back(kControlSeparator);
  appendUpper(key, controlName);
}

// Most keys are built only to be looked up: one buffer keeps its room. Not a
// thread_local: the first use of one with a destructor takes the loader's lock,
// which a thread loading the media libraries holds for as long as that takes.
std::string& lookupBuffer() { return registry().LookupKey; }

// The keys for a lookup, in the buffer that the next one overwrites.
const std::string& formLookupKey(const std::string& formName) {
  buildFormKey(lookupBuffer(), formName);
  return lookupBuffer();
}

const std::string& controlLookupKey(const std::string& formName, const std::string& controlName) {
  buildControlKey(lookupBuffer(), formName, controlName);
  return lookupBuffer();
}
}  // namespace

std::string formKey(const std::string& formName) {
  std::string key;
  buildFormKey(key, formName);
  return key;
}

std::string controlKey(const std::string& formName, const std::string& controlName) {
  std::string key;
  buildControlKey(key, formName, controlName);
  return key;
}

namespace {
void remember(RecentName& recent, const std::string& formName, const std::string& controlName,
              std::optional<int> slot) {
  recent.known = true;
  recent.form = formName;
  recent.control = controlName;
  recent.slot = slot;
}

std::optional<int> indexed(const std::string& key) {
  const auto& index = registry().NameIndex;
  auto it = index.find(key);
  if (it == index.end()) return std::nullopt;
  return it->second;
}
}  // namespace

std::optional<int> indexedForm(const std::string& formName) {
  RecentName& recent = registry().RecentForm;
  if (!recent.known || recent.form != formName) {
    remember(recent, formName, {}, indexed(formLookupKey(formName)));
  }
  return recent.slot;
}

std::optional<int> indexedControl(const std::string& formName, const std::string& controlName) {
  RecentName& recent = registry().RecentControl;
  if (!recent.known || recent.control != controlName || recent.form != formName) {
    remember(recent, formName, controlName, indexed(controlLookupKey(formName, controlName)));
  }
  return recent.slot;
}

void indexForm(const std::string& formName, int slot) {
  auto& sys = registry();
  sys.NameIndex[formKey(formName)] = slot;
  remember(sys.RecentForm, formName, {}, slot);
}

void indexControl(const std::string& formName, const std::string& controlName, int slot) {
  if (controlName.empty()) return;  // unnamed menu items receive commands but have no entry
  auto& sys = registry();
  auto& index = sys.NameIndex;
  // A playlist's menu names thousands: the index grows in few, large steps.
  if (index.size() >= index.bucket_count()) index.reserve(index.size() * 4);
  index[controlKey(formName, controlName)] = slot;
  remember(sys.RecentControl, formName, controlName, slot);
}

void unindexForm(const std::string& formName) {
  auto& sys = registry();
  sys.NameIndex.erase(formLookupKey(formName));
  remember(sys.RecentForm, formName, {}, std::nullopt);
}

void unindexControl(const std::string& formName, const std::string& controlName) {
  if (controlName.empty()) return;
  auto& sys = registry();
  sys.NameIndex.erase(controlLookupKey(formName, controlName));
  remember(sys.RecentControl, formName, controlName, std::nullopt);
}

namespace detail {

CoreState& coreState() { return runtime::processLocal<CoreState>(); }
void resetCoreState() { runtime::currentProcess().reset<CoreState>(); }

}  // namespace detail

FormSeams& formSeams() { return detail::coreState().formSeams; }
DispatcherSeams& dispatcherSeams() { return detail::coreState().dispatcherSeams; }

}  // namespace tvx
