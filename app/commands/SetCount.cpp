// tavirel set-count FILE N | FILE --off: the editor's write-back of the palette-cycling count.
#include "app/commands/CommandSession.h"
#include "app/commands/CommandSupport.h"
#include "app/commands/Commands.h"
#include "app/commands/LogoFacts.h"
#include "bitmap/BmpFile.h"
#include "files/FileError.h"
#include "files/FileServices.h"

namespace tavirel {

// Reads the logo's header, checks the new count against that file's own palette size, changes the
// one field and has the session write the header back. The checks on the arguments and the range
// come before the write. Reading and writing share one outer handler, which turns a file error
// into the exit status.
int runSetCount(const QStringList& arguments, DriveRouter& files) {
    CommandArguments args(arguments, files, "FILE N | FILE --off [--force]",
                          "Sets the palette-cycling count N (biClrImportant) of a logo: on the "
                          "boot screen the palette entries N to P-1 rotate, P - N colours, where "
                          "P is the palette size (256, or 16 for a 640 logo); 0 is none.");
    const QCommandLineOption off("off", "Count 0: the logo does not cycle.");
    const QCommandLineOption force(
        "force", "Clear a read-only file's attributes first, as the window does when asked.");
    args.parser.addOptions({off, force});
    args.parser.addPositionalArgument("FILE", "A logo, as a DOS path.");
    args.parser.addPositionalArgument("N", "The count, 0 up to the format's palette size.");
    if (const int end = args.parse(1, 2); end >= 0) return end;
    const QStringList given = args.positionals();
    // True when both or neither are given: FILE N --off compares true with true, FILE alone false
    // with false. Past this line given[1] exists whenever --off is not set.
    if (args.parser.isSet(off) == (given.size() == 2)) return args.usage("give either N or --off");
    // Stays 0 for --off, which is inside the range of any palette size.
    int count = 0;
    if (!args.parser.isSet(off)) {
        // Text such as 12x, or a number too large for an int, leaves this false.
        bool number = false;
        count = given[1].toInt(&number);
        if (!number) return args.usage("N must be a whole number: " + given[1]);
    }

    CommandSession session(files, args);
    const std::string file = dosPathArgument(given[0]);
    std::string why;
    try {
        LogoFacts facts = readLogo(files, file, why);
        // The editor's scroll bar runs from 0 to the palette size of the file's format.
        if (count < 0 || count > facts.paletteSize)
            return args.failure(file, ErrCode::Overflow,
                                "the count " + std::to_string(count) + " is not in 0.." +
                                    std::to_string(facts.paletteSize) + " for a " + facts.format +
                                    " logo");
        facts.header.biClrImportant = count;
        // One Change spans both attempts at writing, the plain one and the one after the
        // attributes are cleared.
        const Change change(session);
        try {
            session.setCount(file, facts.header);
        } catch (const FileError& e) {
            // Other errors, and this one without --force, go on to the outer handler. So does an
            // error from the second write, so there is one retry at most.
            if (e.code() != ErrCode::PathFileAccess || !args.parser.isSet(force)) throw;
            // The window's "Yes" to its read-only question: close, clear, write again.
            session.clearReadOnly(file);
            session.setCount(file, facts.header);
        }
    } catch (const FileError& e) {
        // Replaces whatever readLogo left in why. With --force that text is kept, because advising
        // --force would be no help.
        if (e.code() == ErrCode::PathFileAccess && !args.parser.isSet(force))
            why = "read-only (--force clears its attributes), or not a regular file";
        return args.failure(file, e, why);
    }
    return kExitDone;
}

} // namespace tavirel
