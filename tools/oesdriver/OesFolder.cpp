/*
 * Finds the driver's files in the folder of the loaded library and reads them. Seal ids come from
 * the file names under seals, and every read checks the id before it builds a path. SealName walks
 * a seal's DER down to the name that AddSeal put there. No state is kept, so each call works out
 * the folder again.
 */
#include "OesFolder.h"

#include "OesDer.h"

#include <algorithm>
#include <dirent.h>
#include <dlfcn.h>
#include <fstream>

namespace {

const std::string SealSuffix = ".seal";
// Seal information, then its property information, then the name within it.
const std::vector<int> SealNamePath = {0, 2, 1};

bool EndsWith(const std::string &text, const std::string &suffix)
{
    return text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

std::string OesFolder::Path()
{
    Dl_info info{};
    // Calling dladdr on one of this library's own functions gives the file it was loaded from; if
    // that fails, the current directory is used.
    if (!dladdr(reinterpret_cast<void *>(&OesFolder::Path), &info) || !info.dli_fname)
        return "./";
    const std::string file = info.dli_fname;
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? "./" : file.substr(0, slash + 1);
}

std::string OesFolder::KeyPath()
{
    return Path() + "key.pem";
}

std::string OesFolder::CertPath()
{
    return Path() + "cert.der";
}

bool OesFolder::ReadFile(const std::string &path, std::string &bytes)
{
    // The file is opened at its end so tellg gives the size, which is checked before anything is
    // allocated.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return false;
    const std::streamoff size = file.tellg();
    if (size < 0 || std::size_t(size) > MaxFileBytes)
        return false;
    bytes.assign(std::size_t(size), '\0');
    file.seekg(0);
    return bool(file.read(&bytes[0], size));
}

bool OesFolder::ListSealIds(std::vector<std::string> &ids)
{
    ids.clear();
    DIR *folder = opendir((Path() + "seals").c_str());
    if (!folder)
        return false;
    // readdir also yields . and ..; EndsWith needs a name longer than the suffix, so a bare .seal
    // is skipped as well.
    while (const dirent *entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (EndsWith(name, SealSuffix) && IsPlainId(name.substr(0, name.size() - SealSuffix.size())))
            ids.push_back(name.substr(0, name.size() - SealSuffix.size()));
    }
    closedir(folder);
    // The ids are sorted because readdir returns entries in no set order.
    std::sort(ids.begin(), ids.end());
    return true;
}

bool OesFolder::ReadSeal(const std::string &id, std::string &seal)
{
    return IsPlainId(id) && ReadFile(Path() + "seals/" + id + SealSuffix, seal);
}

std::string OesFolder::SealName(const std::string &seal)
{
    OesDer::Node root;
    OesDer::Node name;
    // The path {0, 2, 1} means the seal information, then its third element (the property), then
    // that element's second (the name).
    if (!OesDer::ReadRoot(seal, root) || !OesDer::Descend(seal, root, SealNamePath, name)
        || name.tag != OesDer::TagUtf8String)
        return {};
    return name.Content(seal);
}

// Letters, digits, "-", "_" and "." not first: never a path out of the seal folder.
bool OesFolder::IsPlainId(const std::string &id)
{
    // The leading-dot rule also keeps out . and .. themselves.
    if (id.empty() || id.front() == '.')
        return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
               || c == '.';
    });
}
