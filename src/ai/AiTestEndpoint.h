#ifndef AITESTENDPOINT_H
#define AITESTENDPOINT_H

#include <QUrl>

// Where the tests' streaming server listens. The program never has one: only the library the tests
// load (PELMORA_AI_TEST_BUILD, set by the tests' CMake file) reads PELMORA_AI_TEST_ENDPOINT, and only
// an address on 127.0.0.1, so no setting can send a document anywhere but to the chosen provider.
namespace AiTestEndpoint {
QUrl Url();
}

#endif // AITESTENDPOINT_H
