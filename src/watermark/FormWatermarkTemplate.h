#ifndef FORMWATERMARKTEMPLATE_H
#define FORMWATERMARKTEMPLATE_H

#include <QDialog>
#include <QList>
#include <QSharedPointer>

class Ui_FormWatermarkTemplate;
class WatermarkTemplate;
class WatermarkView;

// The "水印模板编辑" chooser: the stored watermark templates as small pictures, newest first,
// four to a row. The user picks one and applies it (returned by GetSelectedTemplate) or
// deletes it from the store at once. Usage: construct, BuildViews, exec, GetSelectedTemplate.
class FormWatermarkTemplate : public QDialog
{
    Q_OBJECT

public:
    // Reads the store's templates; shows nothing until BuildViews.
    explicit FormWatermarkTemplate(QWidget *parent = nullptr);
    ~FormWatermarkTemplate() override;

    // One view per template, the first selected, the buttons set.
    void BuildViews();
    // The applied template (the store's own object: copy it before changing it); null when
    // the dialog was closed or applied without a selection.
    QSharedPointer<WatermarkTemplate> GetSelectedTemplate() const { return selectedTemplate; }

    // For tests and screenshots: the views in their order.
    const QList<WatermarkView *> &Views() const { return views; }
    Ui_FormWatermarkTemplate *GetUi() const { return ui; }

private:
    void ConnectButtons();
    void LayoutViews(int perRow);
    void SelectFirstView();
    void SelectView(WatermarkView *view);
    void UpdateButtons();
    WatermarkView *SelectedView() const;
    void ApplySelected();
    void DeleteSelected();

    Ui_FormWatermarkTemplate *ui = nullptr;
    QList<QSharedPointer<WatermarkTemplate>> templates;
    QList<WatermarkView *> views;
    QSharedPointer<WatermarkTemplate> selectedTemplate;
};

#endif // FORMWATERMARKTEMPLATE_H
