// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrivateSystemBus.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace corvel::test {

namespace {

constexpr auto deadline = std::chrono::seconds(60);
constexpr const char* mockInterface = "org.freedesktop.DBus.Mock";
constexpr const char* logind = "org.freedesktop.login1";

std::string sessionPath(const std::string& id) {
    return "/org/freedesktop/login1/session/" + id;
}

// The environment without umockdev's preload and testbed, and with the private bus as the
// system bus.
std::vector<std::string> childEnvironment(const std::string& address) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        if (variable.rfind("LD_PRELOAD=", 0) == 0 || variable.rfind("UMOCKDEV_", 0) == 0 ||
            variable.rfind("DBUS_SYSTEM_BUS_ADDRESS=", 0) == 0)
            continue;
        variables.push_back(variable);
    }
    if (!address.empty()) variables.push_back("DBUS_SYSTEM_BUS_ADDRESS=" + address);
    return variables;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (auto& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

}  // namespace

PrivateSystemBus::PrivateSystemBus() {
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address"}, output[1]);
    ::close(output[1]);
    // The daemon prints its address once it listens; the read waits for that line.
    char text[512] = {};
    std::size_t length = 0;
    while (length < sizeof text - 1) {
        const ssize_t got = ::read(output[0], text + length, sizeof text - 1 - length);
        if (got <= 0) break;
        length += static_cast<std::size_t>(got);
        if (std::memchr(text, '\n', length)) break;
    }
    ::close(output[0]);
    address_ = std::string(text, length);
    while (!address_.empty() && (address_.back() == '\n' || address_.back() == '\r'))
        address_.pop_back();
    if (address_.empty()) throw std::runtime_error("dbus-daemon printed no address");

    int r = sd_bus_new(&bus_);
    if (r >= 0) r = sd_bus_set_address(bus_, address_.c_str());
    if (r >= 0) r = sd_bus_set_bus_client(bus_, 1);
    if (r >= 0) r = sd_bus_start(bus_);
    if (r < 0) throw std::runtime_error("cannot connect to the private bus");

    spawn({CORVEL_DBUS_PYTHON, "-m", "dbusmock", "--system", "--template", "polkitd"});
    waitForName("org.freedesktop.PolicyKit1");
    spawn({CORVEL_DBUS_PYTHON, "-m", "dbusmock", "--system", "--template", "logind"});
    waitForName(logind);
    // The template's GetUser adds a number to a string; this one names the user's object.
    call(logind, "/org/freedesktop/login1", mockInterface, "AddMethod", "sssss",
         "org.freedesktop.login1.Manager", "GetUser", "u", "o",
         "ret = dbus.ObjectPath('/org/freedesktop/login1/user/%d' % args[0])");
}

PrivateSystemBus::~PrivateSystemBus() {
    sd_bus_flush_close_unref(bus_);
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        ::kill(*it, SIGTERM);
        ::waitpid(*it, nullptr, 0);
    }
}

pid_t PrivateSystemBus::spawn(const std::vector<std::string>& arguments, int outputFd) {
    auto args = arguments;
    auto env = childEnvironment(address_);
    auto argv = pointers(args);
    auto envp = pointers(env);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("cannot fork");
    if (pid == 0) {
        // Only async-signal-safe calls here. The child ends with the test, however it ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(1);
        // The mocks log every call on their standard output: kept out of the test's.
        const int output = outputFd >= 0 ? outputFd : ::open("/dev/null", O_WRONLY);
        ::dup2(output, STDOUT_FILENO);
        ::execvpe(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    children_.push_back(pid);
    return pid;
}

// Listens for the name's owner first, then asks, so an owner that arrives in between is seen.
void PrivateSystemBus::waitForName(const std::string& name) {
    bool owned = false;
    sd_bus_slot* slot = nullptr;
    const std::string rule =
        "type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged',"
        "arg0='" +
        name + "'";
    sd_bus_add_match(
        bus_, &slot, rule.c_str(),
        [](sd_bus_message*, void* flag, sd_bus_error*) {
            *static_cast<bool*>(flag) = true;
            return 0;
        },
        &owned);
    sd_bus_message* reply = nullptr;
    int has = 0;
    if (sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "NameHasOwner", nullptr, &reply, "s",
                           name.c_str()) >= 0) {
        sd_bus_message_read(reply, "b", &has);
        sd_bus_message_unref(reply);
    }
    owned = owned || has;
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!owned && std::chrono::steady_clock::now() < end) {
        if (sd_bus_process(bus_, nullptr) > 0) continue;
        sd_bus_wait(bus_, 1'000'000);
    }
    sd_bus_slot_unref(slot);
    if (!owned) throw std::runtime_error(name + " did not appear on the private bus");
}

void PrivateSystemBus::call(const char* destination, const char* path, const char* interface,
                            const char* member, const char* types, ...) {
    sd_bus_message* message = nullptr;
    int r = sd_bus_message_new_method_call(bus_, &message, destination, path, interface, member);
    va_list ap;
    va_start(ap, types);
    if (r >= 0) r = sd_bus_message_appendv(message, types, ap);
    va_end(ap);
    sd_bus_error error = SD_BUS_ERROR_NULL;
    if (r >= 0) r = sd_bus_call(bus_, message, 0, &error, nullptr);
    const std::string text = error.message ? error.message : std::strerror(-r);
    sd_bus_error_free(&error);
    sd_bus_message_unref(message);
    if (r < 0) throw std::runtime_error(std::string(member) + " failed: " + text);
}

void PrivateSystemBus::allowCorvel(bool allowed) {
    if (allowed) {
        call("org.freedesktop.PolicyKit1", "/org/freedesktop/PolicyKit1/Authority", mockInterface,
             "SetAllowed", "as", 1, "org.corvel.access.input");
    } else {
        call("org.freedesktop.PolicyKit1", "/org/freedesktop/PolicyKit1/Authority", mockInterface,
             "SetAllowed", "as", 0);
    }
}

std::string PrivateSystemBus::addSession(const std::string& id, uid_t uid, bool active) {
    call(logind, "/org/freedesktop/login1", mockInterface, "AddSession", "ssusb", id.c_str(),
         "seat0", static_cast<std::uint32_t>(uid), "tester", active ? 1 : 0);
    return sessionPath(id);
}

void PrivateSystemBus::setSessionActive(const std::string& id, bool active) {
    call(logind, sessionPath(id).c_str(), mockInterface, "UpdateProperties", "sa{sv}",
         "org.freedesktop.login1.Session", 1, "Active", "b", active ? 1 : 0);
}

void PrivateSystemBus::setSessionRemote(const std::string& id, bool remote) {
    call(logind, sessionPath(id).c_str(), mockInterface, "UpdateProperties", "sa{sv}",
         "org.freedesktop.login1.Session", 1, "Remote", "b", remote ? 1 : 0);
}

void PrivateSystemBus::setSessionOfEveryProcess(const std::string& id) {
    const std::string code =
        id.empty() ? "raise dbus.exceptions.DBusException('PID does not belong to any known "
                     "session', name='org.freedesktop.login1.NoSessionForPID')"
                   : "ret = dbus.ObjectPath('" + sessionPath(id) + "')";
    call(logind, "/org/freedesktop/login1", mockInterface, "AddMethod", "sssss",
         "org.freedesktop.login1.Manager", "GetSessionByPID", "u", "o", code.c_str());
}

void PrivateSystemBus::setUserDisplay(uid_t uid, const std::string& id) {
    const std::string user = "/org/freedesktop/login1/user/" + std::to_string(uid);
    const std::string path = id.empty() ? "/" : sessionPath(id);
    call(logind, user.c_str(), "org.freedesktop.DBus.Properties", "Set", "ssv",
         "org.freedesktop.login1.User", "Display", "(so)", id.c_str(), path.c_str());
}

}  // namespace corvel::test
