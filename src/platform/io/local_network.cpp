/*
 * Answers questions about the machine's network, namely its interface addresses, IPv6 support and
 * ports in use, and provides NamedLock, a lock between programs that rests on a file. The port
 * queries share PortsInTables, which reads the kernel's text tables; each query asks the system
 * afresh.
 */
#include <fcntl.h>
#include <fmt/core.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/text.h"
#include "platform/io/socket.h"
#include "platform/io/stream.h"

namespace tarvex {
namespace {

// The kernel's tables have a line for each socket: "number: address:port address:port state ...", in hexadecimal.
std::vector<int> PortsInTables(std::string_view protocol, std::optional<unsigned> wanted_state) {
  std::vector<int> ports;
  for (const char* version : {"", "6"}) {
    const std::string path = fmt::format("/proc/net/{}{}", protocol, version);
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> table(std::fopen(path.c_str(), "re"), &std::fclose);
    for (char line[512]; table && std::fgets(line, sizeof line, table.get());) {
      unsigned port = 0;
      unsigned state = 0;
      // A line '0: 0100007F:1F90 00000000:0000 0A' gives port 8080 and state 10. The heading line
      // does not match and is skipped.
      if (std::sscanf(line, " %*d: %*[0-9A-F]:%x %*s %x", &port, &state) != 2) continue;
      // Without a wanted state the value is compared with itself, so every socket counts.
      if (state == wanted_state.value_or(state)) ports.push_back(static_cast<int>(port));
    }
  }
  return ports;
}

}  // namespace

std::vector<IpAddress> InterfaceAddresses() {
  std::vector<IpAddress> addresses;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return addresses;
  const ScopeExit release([list] { ::freeifaddrs(list); });
  for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    // An interface may have no address, and then ifa_addr is null.
    const int family = entry->ifa_addr ? entry->ifa_addr->sa_family : AF_UNSPEC;
    if (family == AF_INET) {
      const auto& raw = *reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
      std::memcpy(addresses.emplace_back(IpAddress{IpFamily::V4}).bytes.data(), &raw.sin_addr, 4);
    } else if (family == AF_INET6) {
      const auto& raw = *reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr);
      std::memcpy(addresses.emplace_back(IpAddress{IpFamily::V6, {}, raw.sin6_scope_id}).bytes.data(), &raw.sin6_addr,
                  16);
    }
  }
  return addresses;
}

bool SystemSupportsIpv6() {
  const int probe = ::socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (probe >= 0) ::close(probe);
  return probe >= 0;
}

std::vector<int> TcpListenerPorts() {
  constexpr unsigned kListening = 0x0A;
  return PortsInTables("tcp", kListening);
}

std::vector<int> UdpListenerPorts() { return PortsInTables("udp", std::nullopt); }

NamedLock::NamedLock(std::string_view name) {
  // Not the folder in TMPDIR, which differs from program to program.
  const std::string path = fmt::format("{}/{}.lock", P_tmpdir, ReplaceAll(name, "/", "_"));
  // Another user's file in a shared folder can be opened only without O_CREAT.
  constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW;
  m_Descriptor = ::open(path.c_str(), kFlags);
  if (m_Descriptor < 0) m_Descriptor = ::open(path.c_str(), kFlags | O_CREAT, 0444);
  if (m_Descriptor >= 0 && TEMP_FAILURE_RETRY(::flock(m_Descriptor, LOCK_EX)) == 0) return;
  // Saved first, because close may change errno. The destructor does not run after a throw here,
  // so the descriptor is closed by hand.
  const int code = errno;
  if (m_Descriptor >= 0) ::close(m_Descriptor);
  throw IoError(fmt::format("Could not lock '{}': {}.", path, std::generic_category().message(code)));
}

// Closing the descriptor gives up the lock. The file stays: were it removed, a waiter could lock
// the old file while a newcomer locks a new one of the same name.
NamedLock::~NamedLock() { ::close(m_Descriptor); }

}  // namespace tarvex
