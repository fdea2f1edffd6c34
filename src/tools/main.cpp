// tessera-content: the content tool for level authors — build a content pack with its
// catalogue, validate a content folder, serve a pack on loopback.
#include "content/ContentSettings.h"
#include "tools/ContentPackBuilder.h"
#include "tools/ContentServer.h"
#include "tools/ContentValidator.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <iostream>

// Exit code 0 means the chosen command succeeded, 1 that validation, building or binding failed;
// the reasons go to stderr.
int main(int argc, char** argv) {
  CLI::App app{"Tessera content tool: build, validate and serve the game's content"};
  // Exactly one subcommand must be given, which is why the code after the build and validate
  // branches can take serve for granted.
  app.require_subcommand(1);
  std::string source;
  std::string out;
  auto* build = app.add_subcommand("build", "Make a content pack with catalog.json from a content folder");
  // build and validate both write into source, which works because a run parses just one of them.
  build->add_option("SRC", source, "content folder")->required();
  build->add_option("OUT", out, "folder of the pack")->required();
  auto* validate = app.add_subcommand("validate", "Check every block, piece and level group of a content folder");
  validate->add_option("SRC", source, "content folder")->required();
  std::string folder;
  int port = 8080;
  auto* serve = app.add_subcommand(
      "serve", "Serve a content pack on 127.0.0.1; the token, if any, comes from TESSERA_CONTENT_TOKEN");
  serve->add_option("DIR", folder, "content pack folder")->required();
  serve->add_option("--port", port, "port on 127.0.0.1")->check(CLI::Range(1, 65535));
  // The macro itself returns from main on a bad command line or a help request, so the lines below
  // run only with parsed and checked options.
  CLI11_PARSE(app, argc, argv);

  if (build->parsed()) {
    // Validation comes first, so Build is not called for a folder with reported problems.
    if (auto problems = ContentValidator::Validate(source); !problems.empty()) {
      for (const auto& problem : problems) std::cerr << problem << "\n";
      std::cerr << "tessera-content: " << problems.size() << " problem(s); no pack built\n";
      return 1;
    }
    if (std::string error = ContentPackBuilder::Build(source, out); !error.empty()) {
      std::cerr << "tessera-content: " << error << "\n";
      return 1;
    }
    return 0;
  }
  if (validate->parsed()) {
    auto problems = ContentValidator::Validate(source);
    for (const auto& problem : problems) std::cerr << problem << "\n";
    if (!problems.empty()) return 1;
    std::cout << source << ": content is valid\n";
    return 0;
  }
  // getenv gives null for an unset variable, and a string must not be built from null, hence the
  // fallback to "" below.
  const char* token = std::getenv(std::string(ContentSettings::TokenEnvironmentVariable).c_str());
  ContentServer server(folder, token ? token : "");
  int bound = server.Bind(port);
  if (bound < 0) {
    std::cerr << "tessera-content: cannot listen on 127.0.0.1:" << port << "\n";
    return 1;
  }
  // endl flushes, so a script reading through a pipe sees the address before Listen is entered.
  std::cout << "Serving " << folder << " on http://127.0.0.1:" << bound << (token && *token ? " (token required)" : "")
            << std::endl;
  server.Listen();
  return 0;
}
