// LoopbackServer: a cpp-httplib server on a free port of 127.0.0.1 for tests that need a real
// HTTP peer. It listens from construction until Stop() or destruction; routes may be added
// before the first request is sent.
#pragma once

#include <httplib.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

class LoopbackServer {
 public:
  LoopbackServer() {
    _port = _server.bind_to_any_port("127.0.0.1");
    if (_port <= 0) throw std::runtime_error("LoopbackServer: no free loopback port");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() { Stop(); }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Stops listening (the next request to Url() is refused).
  void Stop() {
    if (_thread.joinable()) {
      _server.stop();
      _thread.join();
    }
  }
  httplib::Server& Server() { return _server; }
  int Port() const { return _port; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

 private:
  httplib::Server _server;
  int _port = 0;
  std::thread _thread;
};
