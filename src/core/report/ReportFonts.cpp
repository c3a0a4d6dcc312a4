/*
 * Registers the default report family, once per process, as a substitute for each listed Windows
 * CJK family and its Latin name. A family that already lists it is skipped, so no substitute is
 * added twice.
 */
#include "core/report/ReportFonts.h"

#include "core/report/ReportTemplate.h"

#include <QFont>

void InitReportFonts()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QString cjk = QString::fromLatin1(kReportDefaultFont);
    for (const char *family : {"宋体", "黑体", "仿宋", "楷体", "新宋体", "SimSun", "SimHei", "NSimSun", "FangSong",
                               "KaiTi", "Microsoft YaHei", "微软雅黑"}) {
        const QString name = QString::fromUtf8(family);
        if (!QFont::substitutes(name).contains(cjk))
            QFont::insertSubstitution(name, cjk);
    }
}
