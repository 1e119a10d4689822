#ifndef OFDLAMBDATOOL_H
#define OFDLAMBDATOOL_H

#include "docwindow/OfdBaseTool.h"

#include <functional>

// A tool whose two steps are function objects; an empty step does nothing.
class OfdLambdaTool : public OfdBaseTool
{
    Q_OBJECT

public:
    using Step = std::function<void()>;

    OfdLambdaTool(const QString &id, Step activate, Step deactivate);

    void Activate() override;
    void Deactivate() override;

private:
    Step activate;
    Step deactivate;
};

#endif // OFDLAMBDATOOL_H
