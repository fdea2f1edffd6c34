// ContentServer: serves a built content pack on 127.0.0.1 for local testing. Only plain file
// names of the pack's top folder are served (the catalogue's allow-list); with a token, a request
// without the matching "Authorization: Basic" header gets 401. The token is never printed.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

class ContentServer {
 public:
  ContentServer(std::filesystem::path folder, std::string token);
  ~ContentServer();
  // Binds 127.0.0.1:port (0 = any free port); the port in use, or -1.
  int Bind(int port);
  // Serves until Stop() (blocks).
  void Listen();
  void Stop();

 private:
  std::filesystem::path _folder;
  std::string _expectedAuthorization;
  std::unique_ptr<httplib::Server> _server;
};
