// klq-desktop-files <folder> <program path>: writes below <folder> (a share/ folder)
// the files that make the installed editor known to the desktop: the desktop entry for
// <program path>, the program and file type icons and the MIME packages.
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/Files.h"
#include "settings/FileAssociations.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: klq-desktop-files <share folder> <program path>\n");
    return 2;
  }
  const std::string share = argv[1];
  const std::string program = argv[2];
  std::vector<std::string> types;
  std::vector<std::pair<std::string, std::string>> files;
  for (const klq::FileTypeRecord& t : klq::fileTypeRecords()) {
    types.push_back(t.mimeType);
    files.emplace_back(share + "/mime/packages/" + klq::mimePackageFileName(t),
                       klq::mimePackageXml(t));
    files.emplace_back(share + "/icons/hicolor/scalable/mimetypes/" + klq::mimeIconName(t.mimeType) + ".svg",
                       klq::iconSvg(t.iconIndex));
  }
  const std::string entry = klq::desktopEntry(program, types);
  if (entry.empty()) {
    std::fprintf(stderr, "klq-desktop-files: \"%s\" cannot be written into a desktop entry\n", program.c_str());
    return 1;
  }
  files.emplace_back(share + "/applications/" + klq::kDesktopEntryName, entry);
  files.emplace_back(share + "/icons/hicolor/scalable/apps/" + std::string(klq::kProgramIconName) + ".svg",
                     klq::iconSvg(0));
  for (const auto& [path, content] : files) {
    std::error_code ec;
    std::filesystem::create_directories(klq::dirName(path), ec);
    std::string error;
    if (!klq::writeFileAtomic(path, content, &error)) {
      std::fprintf(stderr, "klq-desktop-files: %s\n", error.c_str());
      return 1;
    }
    std::printf("-- Installing: %s\n", path.c_str());
  }
  return 0;
}
