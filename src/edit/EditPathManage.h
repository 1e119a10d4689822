#ifndef EDITPATHMANAGE_H
#define EDITPATHMANAGE_H

#include "edit/EditObjectManage.h"

#include <QByteArray>
#include <QColor>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class EditActionEvent_Path;
class EditGraphicsPath;
class EditPathBase;
class EditPathInfo;
class QMimeData;

// The paths of one edited page: besides what every kind shares (EditObjectManage), the
// selected path's properties, the shape panel's and the path messages' changes, copying
// through the clipboard in a private format, pasted path items and their records for
// saving. Deleting a path deselects it. Owned by its edit page through a shared pointer.
// GUI thread only.
class EditPathManage : public EditObjectManage
{
public:
    EditPathManage();
    ~EditPathManage() override;

    // The clipboard format of a copied path: its data, pen and brush as a byte stream.
    static QString PathMimeType();
    // New mime data holding the record's style in the private format; null without a record.
    static QMimeData *CreatePathMimeData(const QSharedPointer<EditPathInfo> &pathInfo);
    // The bytes of a copied path, empty when the mime data holds none.
    static QByteArray ReadPathMimeData(const QMimeData *mimeData);

    // Null deselects; nothing while disabled or for the current selection.
    void SelectPath(EditPathBase *path);
    // Null once the selected item is gone (the selection is then forgotten).
    EditPathBase *GetSelectedPath();
    // Properties of the selected path; without one the setters do nothing and the getters
    // give opacity 1, rotation 0, no colour and zero line width, position and size.
    double GetAlpha();
    void SetAlpha(double alpha);
    double GetRotation();
    void SetRotation(double degrees);
    QSharedPointer<QColor> GetColor();
    void SetColor(const QColor &color);
    double GetLineWidth();
    void SetLineWidth(double width);
    double GetX();
    double GetY();
    double GetWidth();
    double GetHeight();
    void SetX(double x);
    void SetY(double y);
    void MoveBy(double dx, double dy);
    void SetWidth(double width, bool keepRatio);
    void SetHeight(double height, bool keepRatio);

    // The page editor's routing of messages.
    void DealPathAction(const QSharedPointer<EditActionEvent_Path> &action);

    // Puts the path's data, pen and brush on the system clipboard.
    void CopyPath(EditPathBase *path);
    // A new unselected editor item from copied bytes, its own origin at the scene point;
    // null when the bytes do not read or the page has no scene.
    EditGraphicsPath *CreatePathItem(const QByteArray &data, double x, double y);
    // The records of every editor path item of the scene, top first, deleted ones included.
    QVector<QSharedPointer<EditPathInfo>> CollectPathInfos() const;

    // Context menu and tool-bar commands beyond the common ones.
    void CopySelected() override;
    void DeleteSelected() override;
    void ShowProperties() override;

private:
    void SendStatus() const override;
};

#endif // EDITPATHMANAGE_H
