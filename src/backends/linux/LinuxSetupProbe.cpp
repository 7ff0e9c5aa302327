// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/LinuxSetupProbe.h"

#include <fcntl.h>
#include <libudev.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "backends/linux/LinuxSettingsLocations.h"
#include "backends/linux/UdevMice.h"
#include "backends/linux/access/LogindBus.h"
#include "backends/linux/access/UniqueFd.h"

namespace corvel {
namespace {

using namespace logind_bus;
// Each probe step fills its own fields of one LinuxSetupFacts, and gather() runs the steps in
// turn: broker, system bus, devices, desktop, then the commands a user would type. A step that
// gets no answer leaves its fields at their defaults, so an empty optional means "could not tell"
// and differs from false. D-Bus questions go through call(), which owns the reply and hands it to
// a small reader, while Bus closes the connection on every way out. The functions in Config stand
// in for the environment, the tray and the list of busy mice. The limit below is two seconds, set
// for each D-Bus call and not for the whole probe.
constexpr std::uint64_t busTimeoutMicroseconds = 2'000'000;

// The error_code overload keeps exists() from throwing: a path that cannot be looked up, for
// instance behind a folder this process may not search, counts as absent.
bool present(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// The greeting needs somewhere to watch the socket afterwards; the probe only greets.
class NoWatcher final : public DescriptorWatcher {
  public:
    // The callback is dropped, so it never runs; the caller still gets a non-null watch to hold.
    std::unique_ptr<DescriptorWatch> watchReadable(int, Callback) override {
        return std::make_unique<DescriptorWatch>();
    }
};

// This process's start time in clock ticks since boot, as polkit names a process.
std::uint64_t processStartTime() {
    // Example: in "812 (a) b) S 1 ..." the last ')' closes the name, and two characters further on
    // stands the state, field 3. The loop discards fields 3 to 21, which leaves field 22 for the
    // numeric read. An unreadable or short file gives 0.
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may hold spaces and parentheses: the fields start after the last ')'.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // Fields from the state (3) on; the start time is field 22.
    for (int number = 3; number < 22 && fields >> field; ++number) {
    }
    std::uint64_t start = 0;
    fields >> start;
    return start;
}

// Holds the connection from the moment it is allocated, so one that fails halfway through
// openSystemBus() is released as well. A null bus is fine for the destructor.
struct Bus {
    sd_bus* bus = nullptr;
    ~Bus() { sd_bus_flush_close_unref(bus); }
};

// With an address the connection is built by hand: address and client mode must be set before
// sd_bus_start(), and client mode makes sd-bus send the Hello that a message bus expects first.
// Each step runs only if the one before succeeded, so r keeps the first error.
bool openSystemBus(Bus& bus, const std::string& address) {
    int r = 0;
    if (address.empty()) {
        r = sd_bus_open_system(&bus.bus);
    } else {
        r = sd_bus_new(&bus.bus);
        if (r >= 0) r = sd_bus_set_address(bus.bus, address.c_str());
        if (r >= 0) r = sd_bus_set_bus_client(bus.bus, 1);
        if (r >= 0) r = sd_bus_start(bus.bus);
    }
    if (r >= 0) r = sd_bus_set_method_call_timeout(bus.bus, busTimeoutMicroseconds);
    return r >= 0;
}

// A call whose reply is read by `read`; false on any error.
template <class Read>
bool call(sd_bus* bus, const char* destination, const char* path, const char* interface,
          const char* member, Read read, const char* types, auto... arguments) {
    // `read` runs only on a successful reply and may itself reject it by returning false. Strings
    // it reads point into the reply, which is released before this function returns, so a reader
    // must copy what it wants to keep. The arguments have to match `types` in number and width,
    // since they pass through C varargs.
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int r = sd_bus_call_method(bus, destination, path, interface, member, &error, &reply, types,
                               arguments...);
    const bool ok = r >= 0 && read(reply);
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return ok;
}

// For logind manager methods that take one 32-bit number and answer with an object path. The text
// is copied into `path` while the reply still exists.
std::optional<std::string> readPath(sd_bus* bus, const char* member, const char* types,
                                    std::uint32_t argument) {
    std::string path;
    const bool ok = call(
        bus, logind, logindPath, logindManager, member,
        [&](sd_bus_message* reply) {
            const char* text = nullptr;
            if (sd_bus_message_read(reply, "o", &text) < 0) return false;
            path = text;
            return true;
        },
        types, argument);
    if (!ok) return std::nullopt;
    return path;
}

// The session logind puts this process in: its own, or for a process outside any session (an
// application a user's service manager started) its user's graphical one, as polkit decides.
std::optional<std::string> sessionPath(sd_bus* bus) {
    if (auto path = readPath(bus, "GetSessionByPID", "u", static_cast<std::uint32_t>(::getpid())))
        return path;
    // Reached on any failure of the first question, not only when the process has no session.
    const auto user = readPath(bus, "GetUser", "u", static_cast<std::uint32_t>(::getuid()));
    if (!user) return std::nullopt;
    std::string display;
    const bool ok = call(
        bus, logind, user->c_str(), properties, "Get",
        [&](sd_bus_message* reply) {
            // Display is a pair of session id and object path; the id is read only because the
            // pair is read whole. The path "/" is what logind gives for a user without a graphical
            // session, so it counts as no answer.
            const char* id = nullptr;
            const char* path = nullptr;
            if (sd_bus_message_read(reply, "v", "(so)", &id, &path) < 0) return false;
            display = path;
            return display != "/";
        },
        "ss", logindUser, "Display");
    if (!ok) return std::nullopt;
    return display;
}

// Reads all properties in one call, so the three values come from the same reply. A property that
// is missing keeps its default, but a malformed reply discards everything, including values
// already read.
std::optional<LinuxSetupFacts::Session> readSession(sd_bus* bus, const std::string& path) {
    LinuxSetupFacts::Session session;
    const bool ok = call(
        bus, logind, path.c_str(), properties, "GetAll",
        [&](sd_bus_message* reply) {
            if (sd_bus_message_enter_container(reply, 'a', "{sv}") < 0) return false;
            int r = 0;
            // Entering returns 1 for each entry, 0 at the end of the array and a negative number
            // on error, which is why the final test is r >= 0. Each entry must be read to its end
            // and left again before the next can be entered; hence the skip for other keys.
            while ((r = sd_bus_message_enter_container(reply, 'e', "sv")) > 0) {
                const char* name = nullptr;
                if (sd_bus_message_read(reply, "s", &name) < 0) return false;
                const std::string_view key = name;
                // sd-bus writes a D-Bus boolean as a whole int, so the value cannot be read
                // straight into a bool.
                int flag = 0;
                if (key == "Active") {
                    r = sd_bus_message_read(reply, "v", "b", &flag);
                    session.active = flag != 0;
                } else if (key == "Remote") {
                    r = sd_bus_message_read(reply, "v", "b", &flag);
                    session.remote = flag != 0;
                } else if (key == "Type") {
                    const char* type = nullptr;
                    r = sd_bus_message_read(reply, "v", "s", &type);
                    if (r >= 0 && type) session.type = type;
                } else {
                    r = sd_bus_message_skip(reply, "v");
                }
                if (r < 0 || sd_bus_message_exit_container(reply) < 0) return false;
            }
            return r >= 0;
        },
        "s", logindSession);
    if (!ok) return std::nullopt;
    return session;
}

// None means polkit could not be asked or its reply could not be read; false means it answered and
// did not authorize.
std::optional<bool> askPolkit(sd_bus* bus) {
    sd_bus_message* message = nullptr;
    int r = sd_bus_message_new_method_call(
        bus, &message, "org.freedesktop.PolicyKit1", "/org/freedesktop/PolicyKit1/Authority",
        "org.freedesktop.PolicyKit1.Authority", "CheckAuthorization");
    // This very process, by number, start time and user; never a password prompt.
    if (r >= 0) {
        // The subject is a kind plus three named values, followed by the action, an empty details
        // map (0 entries), flags of 0, which forbid interaction, and an empty cancellation id. The
        // varargs must keep exactly these widths: u and i are 32 bits, t is 64. The temporary
        // action string lives until the call ends, by which time it has been copied into the
        // message.
        r = sd_bus_message_append(message, "(sa{sv})sa{ss}us", "unix-process", 3, "pid", "u",
                                  static_cast<std::uint32_t>(::getpid()), "start-time", "t",
                                  processStartTime(), "uid", "i",
                                  static_cast<std::int32_t>(::getuid()),
                                  std::string(access::actionId).c_str(), 0, 0U, "");
    }
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    if (r >= 0) r = sd_bus_call(bus, message, busTimeoutMicroseconds, &error, &reply);
    int authorized = 0;
    int challenge = 0;
    // Only the two leading booleans are read. `challenge` says that authentication could still
    // grant the action; it does not count as allowed here, and only `authorized` decides the
    // result.
    if (r >= 0 && (sd_bus_message_enter_container(reply, 'r', "bba{ss}") < 0 ||
                   sd_bus_message_read(reply, "bb", &authorized, &challenge) < 0)) {
        r = -EBADMSG;
    }
    sd_bus_message_unref(reply);
    sd_bus_message_unref(message);
    sd_bus_error_free(&error);
    if (r < 0) return std::nullopt;
    return authorized != 0;
}

// The names of the virtual input devices: Corvel's copies of the mice among them.
std::set<std::string> virtualDeviceNames(udev* context) {
    std::set<std::string> names;
    udev_enumerate* enumerate = udev_enumerate_new(context);
    if (!enumerate) return names;
    udev_enumerate_add_match_subsystem(enumerate, "input");
    udev_enumerate_scan_devices(enumerate);
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
        // The view covers a null-terminated string, so path.data() can go to udev as a C string.
        // Entries without a name attribute of their own add nothing.
        const std::string_view path = udev_list_entry_get_name(entry);
        if (path.find("/devices/virtual/input/") == std::string_view::npos) continue;
        udev_device* device = udev_device_new_from_syspath(context, path.data());
        if (!device) continue;
        if (const char* name = udev_device_get_sysattr_value(device, "name")) names.insert(name);
        udev_device_unref(device);
    }
    udev_enumerate_unref(enumerate);
    return names;
}

// Whether another program holds the mouse: grabbed and let go of at once, or refused (EBUSY).
bool heldByAnother(int fd) {
    // EVIOCGRAB gives one open descriptor exclusive use of the device, so a grab that succeeds
    // proves nobody else had it. EBUSY comes back for any other descriptor, even one of this same
    // process, so the caller has to sort out Corvel's own grabs. Any other error counts as not
    // held.
    if (::ioctl(fd, EVIOCGRAB, reinterpret_cast<void*>(1)) == 0) {
        (void)::ioctl(fd, EVIOCGRAB, nullptr);
        return false;
    }
    return errno == EBUSY;
}

}  // namespace

// NameHasOwner only asks about the name and does not start a service for it. False therefore means
// the bus answered and no watcher is there; none means there was no bus or no answer.
std::optional<bool> LinuxSetupProbe::statusNotifierHost() {
    Bus bus;
    if (sd_bus_open_user(&bus.bus) < 0) return std::nullopt;
    (void)sd_bus_set_method_call_timeout(bus.bus, busTimeoutMicroseconds);
    int has = 0;
    const bool ok = call(
        bus.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner",
        [&](sd_bus_message* reply) { return sd_bus_message_read(reply, "b", &has) >= 0; }, "s",
        "org.kde.StatusNotifierWatcher");
    if (!ok) return std::nullopt;
    return has != 0;
}

LinuxSetupProbe::LinuxSetupProbe(Config config) : config_(std::move(config)) {}

// If the link cannot be read, `program` stays empty and commandFor() skips the folder beside it.
// The environment, tray and busy-mice functions stay unset, which selects the probe's own ways of
// finding out.
LinuxSetupProbe::Config LinuxSetupProbe::systemConfig() {
    Config config;
    std::error_code error;
    config.program = std::filesystem::read_symlink("/proc/self/exe", error);
    config.sourceTree = CORVEL_SOURCE_DIR;
    config.root = ::geteuid() == 0;
    return config;
}

// From the real environment, a variable set to an empty string counts as unset. The answer of a
// configured function is passed on as it is, so such a function must itself return none for empty
// values.
std::optional<std::string> LinuxSetupProbe::env(std::string_view name) const {
    if (config_.environment) return config_.environment(name);
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

std::string LinuxSetupProbe::commandFor(std::string_view installedName,
                                        std::string_view sourceScript,
                                        const std::filesystem::path& program,
                                        const std::filesystem::path& sourceTree) {
    const std::string name(installedName);
    const auto onPath = LinuxSettingsLocations::findOnPath(name);
    if (!program.empty()) {
        // A script beside the program goes before one on the PATH. If the program is
        // /opt/corvel/bin/corvel and the PATH finds a different copy in /usr/bin, the full /opt
        // path is returned, so the user runs the matching script. If both are the same file,
        // perhaps through a symlink, the short name is enough.
        const auto beside = program.parent_path() / name;
        if (present(beside)) {
            std::error_code error;
            const bool same = onPath && std::filesystem::equivalent(*onPath, beside, error);
            return same ? name : beside.string();
        }
    }
    if (onPath) return name;
    if (!sourceTree.empty() && present(sourceTree / sourceScript))
        return (sourceTree / sourceScript).string();
    return name;
}

LinuxSetupFacts LinuxSetupProbe::gather() const {
    LinuxSetupFacts facts;
    askBroker(facts);
    askSystemBus(facts);
    lookAtDevices(facts);
    lookAtDesktop(facts);
    facts.udevRuleCommand = commandFor("corvel-install-udev-rule", "scripts/install-udev-rule",
                                       config_.program, config_.sourceTree);
    const std::string helper =
        commandFor("corvel-install-access-helper", "scripts/install-access-helper", config_.program,
                   config_.sourceTree);
    // commandFor() returns the bare name both when the PATH finds it and when nothing was found at
    // all. A different string means a script exists at that path; for the bare name the PATH is
    // searched once more, and if that fails brokerInstallCommand stays empty.
    if (helper != "corvel-install-access-helper" ||
        LinuxSettingsLocations::findOnPath(helper).has_value())
        facts.brokerInstallCommand = helper;
    return facts;
}

void LinuxSetupProbe::askBroker(LinuxSetupFacts& facts) const {
    facts.systemdRunning = present(config_.systemdRunFolder);
    facts.brokerInstalled = std::any_of(config_.brokerUnits.begin(), config_.brokerUnits.end(),
                                        [](const auto& unit) { return present(unit); });
    facts.socketPresent = AccessBrokerClient::installed(config_.brokerSocketPath);
    // Without a socket there is nobody to greet: grant keeps its default of unavailable, and no
    // time is spent on the timeout.
    if (!facts.socketPresent) return;
    // Declared before the client, which is given a reference to it, so that it is destroyed after
    // the client.
    NoWatcher watcher;
    AccessBrokerClient client(watcher, {config_.brokerSocketPath, config_.brokerTimeout});
    facts.grant = client.connect();
    facts.grantReason = client.grantReason();
    facts.brokerAnswered = facts.grant != AccessBrokerClient::Grant::unavailable;
    client.disconnect();
}

void LinuxSetupProbe::askSystemBus(LinuxSetupFacts& facts) const {
    Bus bus;
    if (!openSystemBus(bus, config_.systemBusAddress)) return;
    // The polkit question does not depend on this one: it is asked even when no session was found.
    if (const auto path = sessionPath(bus.bus)) facts.session = readSession(bus.bus, *path);
    facts.polkitAllows = askPolkit(bus.bus);
}

void LinuxSetupProbe::lookAtDevices(LinuxSetupFacts& facts) const {
    struct stat node {};
    facts.uinputNode = ::stat(config_.uinputPath.c_str(), &node) == 0;
    // The node is really opened, because that takes every permission rule into account. Opening
    // uinput creates no device by itself.
    if (facts.uinputNode) {
        const UniqueFd uinput(
            ::open(config_.uinputPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
        facts.uinputWritable = static_cast<bool>(uinput);
    }
    // An existing node is taken as enough. Only without one are the two sysfs paths tried.
    facts.uinputModule = facts.uinputNode || present("/sys/module/uinput") ||
                         present("/sys/devices/virtual/misc/uinput");
    // The first file present is the one reported, so the order of the configured list matters.
    for (const auto& file : config_.bootLoadFiles) {
        if (present(file)) {
            facts.bootLoadsUinput = true;
            facts.bootLoadFile = file.string();
            break;
        }
    }

    udev* context = udev_new();
    // Without udev the mouse list stays empty and miceReadable stays false, so directAccess() is
    // false too.
    if (!context) return;
    // The names are needed only for the grab test below, which is skipped when the program
    // supplies its own list.
    const std::set<std::string> copies =
        config_.busyMice ? std::set<std::string>{} : virtualDeviceNames(context);
    udev_enumerate* enumerate = udev_enumerate_new(context);
    // Starts true and is only ever lowered: one mouse that does not open makes the whole answer
    // false, while a system with no mouse listed keeps it true.
    bool readable = true;
    if (enumerate) {
        udev_enumerate_add_match_subsystem(enumerate, "input");
        udev_enumerate_add_match_property(enumerate, "ID_INPUT_MOUSE", "1");
        udev_enumerate_scan_devices(enumerate);
        udev_list_entry* entry = nullptr;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
            udev_device* device =
                udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
            if (!device) continue;
            if (auto mouse = UdevMice::describe(device)) {
                // A mouse without a name is listed under its device node.
                const std::string name = mouse->name.empty() ? mouse->devnode : mouse->name;
                facts.mice.push_back(name);
                // Reading rights are enough for the grab test. A mouse that does not open is never
                // tested, so it lowers `readable` but does not appear as busy.
                const UniqueFd fd(
                    ::open(mouse->devnode.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
                readable = readable && static_cast<bool>(fd);
                // A mouse Corvel itself holds has a copy of its name; it is no one else's.
                if (fd && !config_.busyMice && heldByAnother(fd.get()) &&
                    !copies.count(mouse->name))
                    facts.busyMice.push_back(name);
            }
            udev_device_unref(device);
        }
        udev_enumerate_unref(enumerate);
    }
    udev_unref(context);
    facts.miceReadable = readable;
    // The loop has added nothing to busyMice in this case, so the assignment replaces an empty
    // list.
    if (config_.busyMice) facts.busyMice = config_.busyMice();
}

void LinuxSetupProbe::lookAtDesktop(LinuxSetupFacts& facts) const {
    const auto type = env("XDG_SESSION_TYPE");
    // Wayland is tested first because a Wayland session usually sets DISPLAY as well, for X11
    // programs. With both variables set the result is "wayland". Comparing an empty optional with
    // a string is simply false.
    if (env("WAYLAND_DISPLAY") || type == "wayland") {
        facts.sessionType = "wayland";
    } else if (env("DISPLAY") || type == "x11") {
        facts.sessionType = "x11";
    }
    // "ubuntu:GNOME": the last name is the desktop itself.
    const std::string desktops = env("XDG_CURRENT_DESKTOP").value_or("");
    // Detection gets the whole list of names, unlike desktopName below.
    facts.actionsRoute = DesktopBindings::detect(desktops);
    // For "ubuntu:GNOME" rfind gives 6, and the text from 7 is "GNOME". Without a colon, npos + 1
    // wraps to 0 and the whole string is kept.
    facts.desktopName = desktops.substr(desktops.rfind(':') + 1);
    // A configured function may answer true, false or none, and each is kept. The probe's own
    // question only ever sets true.
    if (config_.trayHost) {
        facts.trayHost = config_.trayHost();
    } else if (statusNotifierHost() == true) {
        facts.trayHost = true;  // without one, an XEmbed tray may still show it
    }
    facts.root = config_.root;
}

}  // namespace corvel
