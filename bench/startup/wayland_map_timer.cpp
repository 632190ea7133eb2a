// SPDX-License-Identifier: MIT
// Times a program's start-up on Wayland as the user sees it: from just before
// exec to sway mapping the program's first toplevel, then reads the program's
// resident memory a moment later.
//
//     wayland_map_timer SETTLE_MS COMMAND [ARGUMENTS...]
//
// It prints "<milliseconds to map> <resident kilobytes>" and stops the
// program. It subscribes to sway's window events over sway's IPC socket
// ($SWAYSOCK) before it starts the program and then blocks until the
// compositor reports the new window (sway reports "new" when the toplevel
// maps), so the time is the compositor's, not a sampling interval's. It only
// speaks sway's IPC, and it does not judge the numbers; the benchmark script
// does.

#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "bench/startup/timed_child.h"

namespace {

// sway's IPC (i3's): a magic string, the payload's length and the message
// type, both 32-bit in the machine's byte order, then the JSON payload.
constexpr char ipcMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr std::uint32_t subscribeType = 2;
constexpr std::uint32_t windowEventType = 0x80000003;

struct Message {
    std::uint32_t type = 0;
    std::string payload;
};

bool writeAll(int socket, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(socket, bytes, size);
        if (written <= 0) {
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool readAll(int socket, void* data, std::size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = read(socket, bytes, size);
        if (got <= 0) {
            return false;
        }
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool sendMessage(int socket, std::uint32_t type, std::string_view payload) {
    const auto length = static_cast<std::uint32_t>(payload.size());
    return writeAll(socket, ipcMagic, sizeof ipcMagic) &&
           writeAll(socket, &length, sizeof length) && writeAll(socket, &type, sizeof type) &&
           writeAll(socket, payload.data(), payload.size());
}

std::optional<Message> receiveMessage(int socket) {
    char magic[sizeof ipcMagic];
    std::uint32_t length = 0;
    Message message;
    if (!readAll(socket, magic, sizeof magic) || std::memcmp(magic, ipcMagic, sizeof magic) != 0 ||
        !readAll(socket, &length, sizeof length) ||
        !readAll(socket, &message.type, sizeof message.type)) {
        return std::nullopt;
    }
    message.payload.resize(length);
    if (!readAll(socket, message.payload.data(), length)) {
        return std::nullopt;
    }
    return message;
}

// The value of the first "key" in a JSON text, as a string or a number's
// digits. Enough for sway's window events, whose first "change" and "pid"
// are the event's and its container's.
std::string_view jsonValue(std::string_view json, std::string_view key) {
    std::string quotedKey(1, '"');
    quotedKey.append(key).push_back('"');
    std::size_t at = json.find(quotedKey);
    if (at == std::string_view::npos) {
        return {};
    }
    at = json.find(':', at + quotedKey.size());
    if (at == std::string_view::npos) {
        return {};
    }
    at = json.find_first_not_of(" \t\n", at + 1);
    if (at == std::string_view::npos) {
        return {};
    }
    if (json[at] == '"') {
        const std::size_t end = json.find('"', at + 1);
        return end == std::string_view::npos ? std::string_view{}
                                             : json.substr(at + 1, end - at - 1);
    }
    const std::size_t end = json.find_first_not_of("-0123456789", at);
    return json.substr(at, end == std::string_view::npos ? json.size() - at : end - at);
}

int connectToSway() {
    const char* path = std::getenv("SWAYSOCK");
    if (path == nullptr || std::strlen(path) >= sizeof(sockaddr_un::sun_path)) {
        return -1;
    }
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path);
    if (socket >= 0 &&
        connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(socket);
        return -1;
    }
    return socket;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SETTLE_MS COMMAND [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    const int settleMilliseconds = std::atoi(argv[1]);
    const int sway = connectToSway();
    if (sway < 0) {
        std::fprintf(stderr, "cannot reach sway's IPC socket ($SWAYSOCK)\n");
        return 2;
    }
    const std::optional<Message> subscribed =
        sendMessage(sway, subscribeType, R"(["window"])") ? receiveMessage(sway) : std::nullopt;
    if (!subscribed || subscribed->payload.find("true") == std::string::npos) {
        std::fprintf(stderr, "sway refused the subscription to window events\n");
        return 2;
    }

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = quanvel::bench::startQuietly(argv + 2);
    // The program's end is an event too, so that a program that never maps a
    // window does not leave this waiting.
    const int childEnded = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    double milliseconds = -1;
    for (;;) {
        pollfd sources[] = {{sway, POLLIN, 0}, {childEnded, POLLIN, 0}};
        if (poll(sources, childEnded >= 0 ? 2 : 1, -1) < 0) {
            break;
        }
        if (!(sources[0].revents & POLLIN)) {
            break;
        }
        const std::optional<Message> event = receiveMessage(sway);
        if (!event) {
            break;
        }
        if (event->type == windowEventType && jsonValue(event->payload, "change") == "new" &&
            jsonValue(event->payload, "pid") == std::to_string(child)) {
            milliseconds = quanvel::bench::millisecondsSince(start);
            break;
        }
    }
    close(sway);
    long kilobytes = -1;
    if (milliseconds >= 0) {
        kilobytes = quanvel::bench::residentKilobytesAfter(child, settleMilliseconds);
    }
    quanvel::bench::stop(child);
    if (milliseconds < 0) {
        std::fprintf(stderr, "%s ended before sway mapped a window of it\n", argv[2]);
        return 1;
    }
    std::printf("%.2f %ld\n", milliseconds, kilobytes);
    return 0;
}
