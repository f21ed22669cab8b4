// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/ShellCompletion.h"

#include "core/app/StartOptions.h"

#include <QStringList>

namespace kavri {

QString bashCompletionScript() {
    QStringList every;
    QStringList files, folders, free;
    QStringList choiceCases;
    for (const OptionWord &word : optionWords()) {
        QStringList spellings{word.name};
        if (!word.alias.isEmpty())
            spellings << word.alias;
        // "-?" is a glob in the script's case patterns and a word nobody types for help.
        spellings.removeIf([](const QString &s) { return s.contains(QLatin1Char('?')); });
        every << spellings;
        switch (word.value) {
        case OptionWord::Value::None:
            break;
        case OptionWord::Value::File:
            files << spellings;
            break;
        case OptionWord::Value::Folder:
            folders << spellings;
            break;
        case OptionWord::Value::Free:
            free << spellings;
            break;
        case OptionWord::Value::Words:
            choiceCases << QStringLiteral("        %1) COMPREPLY=($(compgen -W '%2' -- \"$cur\")); return ;;\n")
                               .arg(spellings.join(QLatin1Char('|')), word.words.join(QLatin1Char(' ')));
            break;
        }
    }
    QString script = QStringLiteral(
        "# bash completion for Kavri (Quendra); written at build time from the program's options.\n"
        "_Kavri() {\n"
        "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
        "    # --log=FILE: bash splits at the \"=\", the option is the word before it.\n"
        "    if [[ $cur == = ]]; then cur=; elif [[ $prev == = && $COMP_CWORD -ge 2 ]]; then\n"
        "        prev=${COMP_WORDS[COMP_CWORD-2]}\n"
        "    fi\n"
        "    COMPREPLY=()\n"
        "    case $prev in\n");
    if (!files.isEmpty())
        script += QStringLiteral("        %1)\n"
                                 "            compopt -o filenames 2>/dev/null\n"
                                 "            COMPREPLY=($(compgen -f -- \"$cur\"))\n"
                                 "            if [[ -z $cur ]]; then COMPREPLY+=(-); fi\n"
                                 "            return ;;\n")
                      .arg(files.join(QLatin1Char('|')));
    if (!folders.isEmpty())
        script += QStringLiteral("        %1)\n"
                                 "            compopt -o filenames 2>/dev/null\n"
                                 "            COMPREPLY=($(compgen -d -- \"$cur\"))\n"
                                 "            return ;;\n")
                      .arg(folders.join(QLatin1Char('|')));
    script += choiceCases.join(QString());
    if (!free.isEmpty())
        script += QStringLiteral("        %1) return ;;\n").arg(free.join(QLatin1Char('|')));
    script += QStringLiteral("    esac\n"
                             "    COMPREPLY=($(compgen -W '%1' -- \"$cur\"))\n"
                             "}\n"
                             "complete -F _Kavri Kavri\n")
                  .arg(every.join(QLatin1Char(' ')));
    return script;
}

} // namespace kavri
