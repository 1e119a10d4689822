#ifndef APPABOUTZORVIN_H
#define APPABOUTZORVIN_H

#include <QDialog>

// The about box with the product name.
class AppAboutZorvin : public QDialog
{
    Q_OBJECT

public:
    explicit AppAboutZorvin(QWidget *parent = nullptr);

private:
    void BuildForm();
};

#endif // APPABOUTZORVIN_H
