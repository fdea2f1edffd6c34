/*
 * Answers GET requests for files in one folder. The constructor installs the single route, which
 * checks the header first, then the name, then reads the file afresh for each request. Call Bind
 * before Listen; since Listen blocks, Stop is meant to be called from another thread.
 */
#include "tools/ContentServer.h"

#include "content/ContentCatalog.h"
#include "runtime/AtomicFile.h"
#include "runtime/Base64.h"

#include <httplib.h>

ContentServer::ContentServer(std::filesystem::path folder, std::string token)
    : _folder(std::move(folder)), _server(std::make_unique<httplib::Server>()) {
  // The credentials have an empty user name before the colon. An empty token leaves the expected
  // value empty, which turns the header check off.
  if (!token.empty()) _expectedAuthorization = "Basic " + Base64::Encode(":" + token);
  _server->Get(R"(/([^/]+))", [this](const httplib::Request& request, httplib::Response& response) {
    if (!_expectedAuthorization.empty() && request.get_header_value("Authorization") != _expectedAuthorization) {
      response.status = 401;
      return;
    }
    std::string name = request.matches[1];
    if (!ContentCatalog::IsAllowedFileName(name)) {
      response.status = 404;
      return;
    }
    auto read = AtomicFile::Read(_folder / name, ContentCatalog::MaxAssetBytes);
    if (!read.IsOk()) {
      response.status = 404;
      return;
    }
    response.set_content(read.Value, "application/json");
  });
}

ContentServer::~ContentServer() { Stop(); }

int ContentServer::Bind(int port) {
  if (port == 0) return _server->bind_to_any_port("127.0.0.1");
  return _server->bind_to_port("127.0.0.1", port) ? port : -1;
}

void ContentServer::Listen() { _server->listen_after_bind(); }

void ContentServer::Stop() {
  if (_server) _server->stop();
}
