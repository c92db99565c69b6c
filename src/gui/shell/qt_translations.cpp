#include "gui/shell/qt_translations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHash>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace lq::gui {
namespace {

// Texts of Qt's own that its Chinese catalogue lacks: the kinds of entries its file dialog
// lists ("Folder" beside "纯文本文档").
class CatalogueGaps : public QTranslator {
 public:
  using QTranslator::QTranslator;

  bool isEmpty() const override { return false; }

  QString translate(const char* context, const char* source, const char*, int) const override {
    static const QHash<QByteArray, QString> kIconProvider = {
        {"Folder", "文件夹"}, {"Drive", "驱动器"}, {"Unknown", "未知"}};
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
    return kIconProvider.value(source);
  }
};

// The file list of Qt's file dialog shows sizes and dates in the system's locale, which is
// English when the user chose none ("C"): "5 bytes", "12 Dec 2026". Sizes follow the
// interface's language, dates the user's locale or, without one, the interface's language.
class FileListTexts : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files && role == Qt::DisplayRole) {
      const QModelIndex file = mapToSource(index);
      if (index.column() == kSizeColumn && !files->isDir(file))
        return QLocale().formattedDataSize(files->size(file));
      if (index.column() == kDateColumn)
        return date_locale().toString(files->lastModified(file), QLocale::ShortFormat);
    }
    return QIdentityProxyModel::data(index, role);
  }

 private:
  // QFileSystemModel's columns: name, size, type, date modified.
  static constexpr int kSizeColumn = 1;
  static constexpr int kDateColumn = 3;

  static QLocale date_locale() {
    const QLocale user = QLocale::system();
    return user.language() == QLocale::C ? QLocale() : user;
  }
};

// Gives every file dialog of Qt's own (not the desktop's) the file list above as it is
// first shown, whoever opens it: the program's commands and Qt's static helpers alike.
class FileDialogWatcher : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    auto* dialog = qobject_cast<QFileDialog*>(watched);
    // A dialog of the desktop has no list of Qt's; setProxyModel leaves it alone.
    if (dialog && !dialog->proxyModel()) dialog->setProxyModel(new FileListTexts(dialog));
    return false;
  }
};

}  // namespace

QString qt_translations_dir() {
  return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool install_qt_translations(const QString& dir) {
  QCoreApplication* app = QCoreApplication::instance();
  auto* translator = new QTranslator(app);
  // "qt_zh_CN" gathers the catalogues of every Qt module that has one (qtbase first).
  if (!translator->load(QStringLiteral("qt_zh_CN"), dir)) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  // Installed later, asked first; what it does not know goes on to Qt's catalogue.
  QCoreApplication::installTranslator(new CatalogueGaps(app));
  // The names of file types in Qt's file dialog follow the default locale, not the catalogue.
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  app->installEventFilter(new FileDialogWatcher(app));
  return true;
}

}  // namespace lq::gui
