#ifndef OFDWATERMARKCMD_H
#define OFDWATERMARKCMD_H

#include "view/OfdCommand.h"
#include "view/PageWatermarkRemoval.h"

#include <QHash>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

#include <memory>

class FormPageManage;
class WatermarkTemplate;

// A watermark put on the pages ("添加水印") or watermarks taken off them ("去除水印"), done
// before the step is made: what each page lost is kept to put it back on undo.
class OfdWatermarkCmd : public OfdCommand
{
public:
    // Puts the watermark on the pages its range selects, in place of any of its ID.
    static std::unique_ptr<OfdWatermarkCmd> Apply(FormPageManage *pages,
                                                  const QSharedPointer<WatermarkTemplate> &watermark);
    // Takes the watermark of that ID off every page, every one for an empty ID; null when no
    // page had any.
    static std::unique_ptr<OfdWatermarkCmd> Take(FormPageManage *pages, const QString &watermarkId);

    void Undo() override;
    void Redo() override;
    QString Text() const override;
    bool IsObsolete() const override;

private:
    OfdWatermarkCmd(FormPageManage *pages, const QSharedPointer<WatermarkTemplate> &watermark,
                    const QString &watermarkId);
    void Do();
    void Changed();

    QPointer<FormPageManage> _pages;
    // Null for a removal.
    QSharedPointer<WatermarkTemplate> _watermark;
    QString _watermarkId;
    QHash<int, PageWatermarkRemoval> _taken;
    bool _done = false;
};

#endif // OFDWATERMARKCMD_H
