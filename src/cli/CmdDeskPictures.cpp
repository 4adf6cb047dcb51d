// desk-pictures DIR: draws the navigation desk's pictures (the build runs it for folder "a").
#include "CliCommand.h"

#include "app/DeskPictures.h"

namespace {

int runDeskPictures(TCliContext &ctx)
{
    if (ctx.args.size() != 1) {
        CliErr(QStringLiteral("用法: orgbook-cli desk-pictures DIR\n"));
        return 2;
    }
    QString err;
    if (!GenerateDeskPictures(ctx.args.first(), &err)) {
        CliErr(err + QLatin1Char('\n'));
        return 1;
    }
    return 0;
}

TCliRegistrar reg({QStringLiteral("desk-pictures"),
                   QStringLiteral("desk-pictures DIR    draw the navigation desk's pictures into DIR"),
                   false, true, runDeskPictures, [](const QStringList &args) { return args.size() == 1; }});

} // namespace
