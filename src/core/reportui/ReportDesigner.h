#pragma once
// The template designer: the page's bands and objects on a canvas, where
// objects are added, moved, resized and edited; page, band and object
// properties beside it; a live preview with sample data; saved back to the
// template file.
#include "core/report/ReportTemplate.h"

#include <QImage>
#include <QMainWindow>
#include <QTimer>

namespace Ui {
class TReportDesigner;
}
class QGraphicsScene;
class QGraphicsView;
class DesignObjectItem;
class DesignBandItem;

class TReportDesigner : public QMainWindow {
    Q_OBJECT
public:
    explicit TReportDesigner(QWidget *parent = nullptr);
    ~TReportDesigner() override;

    // Opens a template file; false after saying why when it cannot be read.
    bool openFile(const QString &fileName);
    // Starts a new template (page header, master data, page footer) that
    // will be saved under fileName.
    void newTemplate(const QString &fileName);
    // Saves to the file; false after saying why.
    bool save();

    QString fileName() const { return m_fileName; }
    const ReportTemplate &reportTemplate() const { return m_template; }
    bool isModified() const { return m_modified; }
    QGraphicsView *canvas() const;
    DesignObjectItem *objectItem(const QString &name) const;
    // Selects an object (band -1: nothing).
    void selectObject(int band, int object);
    void selectBand(int band);
    int selectedBand() const { return m_band; }
    int selectedObject() const { return m_object; }
    // Adds an object of the kind to the selected band (or the master band).
    void addObject(ReportObjectKind kind);
    void deleteSelectedObject();
    void addBand(ReportBandKind kind);
    void deleteSelectedBand();

    // The live preview's first page, rendered now.
    QImage previewImage();
    void refreshPreview();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void rebuildScene();
    void onSelectionChanged();
    void onObjectGeometryEdited(DesignObjectItem *item);
    void loadPageProps();
    void loadBandProps();
    void loadObjectProps();
    void applyPageProps();
    void applyBandProps();
    void applyObjectProps();
    void connectEditors();
    void setModified();
    void updateTitle();
    void openPreview();
    void browsePicture();
    ReportObject *currentObject();
    QString uniqueName(ReportObjectKind kind) const;

    Ui::TReportDesigner *ui;
    QGraphicsScene *m_scene;
    ReportTemplate m_template;
    QString m_fileName;
    QString m_templateDir;
    int m_band = -1;
    int m_object = -1;
    bool m_loading = false;
    bool m_modified = false;
    QTimer m_previewTimer;
    QImage m_preview;
    QList<DesignBandItem *> m_bandItems;
    QList<DesignObjectItem *> m_objectItems;
};

// Opens the designer window on a template file (a new template when the
// file does not exist yet); the window deletes itself when closed.
TReportDesigner *OpenReportDesigner(const QString &fileName, QWidget *parent = nullptr);
