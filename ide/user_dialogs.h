// Every question the program asks the user goes through TUserDialogs: message boxes and the file, font
// and text-input dialogs. The program installs Qt's dialogs; tests install their own answers, so that
// no modal loop ever waits for a person.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include "editor.h"

class QWidget;

enum class TAnswer { Ok, Yes, No, Cancel };
enum class TButtons { Ok, YesNoCancel };

class TUserDialogs {
  public:
    virtual ~TUserDialogs() = default;
    virtual TAnswer Message(QWidget* owner, const QString& text, const QString& caption,
                            tmk::TMessageIcon icon, TButtons buttons) = 0;
    // The filters are written as "Name (*.ext)|*.ext|...|"; name holds the initial and the chosen file.
    // An empty title is the dialog's own; a name typed without an extension gets defaultSuffix when that
    // file exists.
    virtual bool OpenFileName(QWidget* parent, const QString& title, const QString& filter,
                              const QString& defaultSuffix, QString& name) = 0;
    virtual bool SaveFileName(QWidget* parent, const QString& filter, const QString& defaultSuffix,
                              QString& name) = 0;
    virtual bool ChooseFont(QWidget* parent, QFont& font) = 0;
    // One line of at most maxLength characters.
    virtual bool InputText(QWidget* parent, const QString& title, const QString& prompt, int maxLength,
                           QString& text) = 0;
    // A choice from a list; index holds the item first selected and then the chosen one.
    virtual bool ChooseItem(QWidget* parent, const QString& title, const QString& prompt,
                            const QStringList& items, int& index) = 0;
    virtual void About(QWidget* parent) = 0;
};

TUserDialogs& Dialogs();
void SetDialogs(TUserDialogs* dialogs); // nullptr goes back to Qt's dialogs

// "A (*.a)|*.a|B (*.b)|*.b|" as Qt's file dialogs take it; patterns match in either letter case.
QStringList QtNameFilters(const QString& filter);
