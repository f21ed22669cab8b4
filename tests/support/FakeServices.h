// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test doubles for the desktop seams: record what was shown, script the answers.

#include "core/Services.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

namespace kavri::test {

struct ShownMessage {
    enum Kind { Inform, Warn, Confirm, Error, Choose } kind;
    QString caption; // "警告" for warnings, empty otherwise
    QString text;
};

class FakeMessages final : public MessageService {
public:
    void inform(const QString &text) override { m_shown.append({ShownMessage::Inform, {}, text}); }
    void warn(const QString &caption, const QString &text) override
    {
        m_shown.append({ShownMessage::Warn, caption, text});
    }
    bool confirm(const QString &text) override
    {
        m_shown.append({ShownMessage::Confirm, {}, text});
        // Queued answers are used up first, oldest first, then the default applies: after
        // answerNext(false), two calls return false and then true, unless the default was changed.
        return m_answers.isEmpty() ? m_defaultAnswer : m_answers.takeFirst();
    }
    void error(const QString &text) override { m_shown.append({ShownMessage::Error, {}, text}); }
    int choose(const QString &text, const QStringList &choices) override
    {
        // The offered choices are kept in the caption field, so "A" and "B" are recorded as "A|B".
        m_shown.append({ShownMessage::Choose, choices.join(QLatin1Char('|')), text});
        // With no choice queued the result is -1, which is no valid index.
        return m_choices.isEmpty() ? -1 : m_choices.takeFirst();
    }
    void chooseNext(int index) { m_choices.append(index); }

    void answerNext(bool yes) { m_answers.append(yes); }
    void setDefaultAnswer(bool yes) { m_defaultAnswer = yes; }
    const QList<ShownMessage> &shown() const { return m_shown; }
    QStringList texts() const;
    int count(ShownMessage::Kind kind) const;
    // Empties the log only; queued answers, queued choices and the default answer carry over.
    void clear() { m_shown.clear(); }

private:
    QList<ShownMessage> m_shown;
    QList<bool> m_answers;
    QList<int> m_choices;
    bool m_defaultAnswer = true;
};

class FakeClock final : public Clock {
public:
    QDateTime localNow() const override { return m_local; }
    qint64 utcMsecsSinceMidnight() const override { return m_utcMsecs; }
    void setLocal(const QDateTime &dt) { m_local = dt; }
    void setUtcMsecs(qint64 ms) { m_utcMsecs = ms; }

private:
    QDateTime m_local = QDateTime(QDate(2001, 1, 5), QTime(14, 7, 9));
    // Independent of m_local: setting one clock value leaves the other as it was, and neither
    // advances by itself.
    qint64 m_utcMsecs = 0;
};

class FakeBeeper final : public Beeper {
public:
    void beep() override { ++beeps; }
    int beeps = 0;
};

class FakeLauncher final : public ProcessLauncher {
public:
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        started.append(program);
        // Program names pile up over calls, while only the latest call's arguments are kept.
        lastArguments = arguments;
        return result;
    }
    QStringList started;
    QStringList lastArguments;
    bool result = true;
};

class FakeShell final : public ShellOpener {
public:
    bool open(const QString &path) override
    {
        opened.append(path);
        return result;
    }
    QStringList opened;
    bool result = true; // false: the desktop has no program for the file
};

// Every question answered with `answer` (empty: the user gives up), and recorded.
class FakeFileDialogs final : public FileDialogs {
public:
    struct Question {
        enum Kind { Open, Save } kind;
        QString caption;
        QString proposal; // the directory of an open, the suggested name of a save
        QString filter;
    };
    QString openFileName(const QString &caption, const QString &directory, const QString &filter) override
    {
        asked.append({Question::Open, caption, directory, filter});
        return answer;
    }
    QString saveFileName(const QString &caption, const QString &suggestedName, const QString &filter) override
    {
        asked.append({Question::Save, caption, suggestedName, filter});
        return answer;
    }
    QString answer;
    QList<Question> asked;
};

// Every preview recorded with its drawing, never shown: a test draws the pages itself.
class FakePrintPreview final : public PrintPreview {
public:
    void preview(const QString &title, const Painter &paint) override
    {
        titles.append(title);
        lastPaint = paint;
    }
    QStringList titles;
    Painter lastPaint;
};

// All fakes in one bundle; services() hands out the seams.
struct FakeServices {
    FakeMessages messages;
    FakeClock clock;
    FakeBeeper beeper;
    FakeLauncher launcher;
    FakeShell shell;
    FakeFileDialogs files;
    FakePrintPreview print;
    Services services() { return {&messages, &clock, &beeper, &launcher, &shell, &files, &print}; }
};

} // namespace kavri::test
