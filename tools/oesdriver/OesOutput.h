#ifndef OESOUTPUT_H
#define OESOUTPUT_H

#include <string>

// The two-call length protocol of every output: with a null buffer only the needed length is
// stored; with a buffer shorter than that nothing is written and OesBufferTooSmall comes back
// with the needed length; otherwise the bytes are copied and their length stored. Never a byte
// past the caller's length.
int OesWriteOutput(const std::string &bytes, unsigned char *buffer, int *length);

#endif // OESOUTPUT_H
