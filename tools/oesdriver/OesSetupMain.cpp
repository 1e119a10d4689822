// oes-setup: makes the signer and the seals of a seal driver folder on this machine.
//   oes-setup signer FOLDER PIN SIGNER-NAME
//   oes-setup seal FOLDER SEAL-ID SEAL-NAME PICTURE.png [WIDTH-MM HEIGHT-MM]

#include "OesFolderSetup.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int DefaultSealMillimetres = 40;

int Usage()
{
    std::fprintf(stderr, "usage: oes-setup signer FOLDER PIN SIGNER-NAME\n"
                         "       oes-setup seal FOLDER SEAL-ID SEAL-NAME PICTURE.png [WIDTH-MM HEIGHT-MM]\n");
    return 2;
}

int Report(const std::string &error)
{
    if (error.empty())
        return 0;
    std::fprintf(stderr, "oes-setup: %s\n", error.c_str());
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "signer" && argc == 5)
        return Report(OesFolderSetup(argv[2]).MakeSigner(argv[3], argv[4]));
    if (command == "seal" && (argc == 6 || argc == 8)) {
        const int width = argc == 8 ? std::atoi(argv[6]) : DefaultSealMillimetres;
        const int height = argc == 8 ? std::atoi(argv[7]) : DefaultSealMillimetres;
        if (width <= 0 || height <= 0)
            return Usage();
        return Report(OesFolderSetup(argv[2]).AddSeal(argv[3], argv[4], argv[5], width, height));
    }
    return Usage();
}
