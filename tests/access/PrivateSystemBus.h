// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

typedef struct sd_bus sd_bus;

namespace corvel::test {

// A private D-Bus daemon standing in for the system bus, with python3-dbusmock's polkitd and
// logind on it, and the calls that script them. Waits for each mock to own its name (with a
// generous deadline) instead of sleeping. Children never see umockdev's preload.
class PrivateSystemBus {
  public:
    PrivateSystemBus();
    ~PrivateSystemBus();
    PrivateSystemBus(const PrivateSystemBus&) = delete;
    PrivateSystemBus& operator=(const PrivateSystemBus&) = delete;

    const std::string& address() const { return address_; }

    // polkit allows Corvel's action, or nothing at all.
    void allowCorvel(bool allowed);
    // A session `id` of `uid` on seat0; its object path.
    std::string addSession(const std::string& id, uid_t uid, bool active);
    void setSessionActive(const std::string& id, bool active);
    // The session is a remote one (as over ssh).
    void setSessionRemote(const std::string& id, bool remote);
    // logind's answer to GetSessionByPID: that session for every process, or (empty id) the
    // error of a process outside any session.
    void setSessionOfEveryProcess(const std::string& id);
    // The user's graphical session, logind's User.Display.
    void setUserDisplay(uid_t uid, const std::string& id);

  private:
    // `outputFd` becomes the child's standard output.
    pid_t spawn(const std::vector<std::string>& arguments, int outputFd = -1);
    void waitForName(const std::string& name);
    void call(const char* destination, const char* path, const char* interface, const char* member,
              const char* types, ...);

    std::string address_;
    std::vector<pid_t> children_;
    sd_bus* bus_ = nullptr;
};

}  // namespace corvel::test
