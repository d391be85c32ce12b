/*
 * Loads the built processing library by path through QLibrary and calls its three exported entry
 * points the way the program does. Frames are rendered by the virtual instrument, encoded as
 * bitmaps and handed over in memory streams. Outputs go to exam arrays or to a result stream. Each
 * test checks the return code for a good input and for inputs the library must refuse, and checks
 * that a refusal leaves the output stream empty.
 */
#include "ExamTypes.h"
#include "MemoryStream.h"
#include "TextList.h"
#include "VirtualInstrument.h"
#include "orvia_abi.h"

#include <QLibrary>

#include <gtest/gtest.h>

#include <memory>

namespace orvia {
namespace {

// Loads the library on construction and unloads it on destruction. A symbol that fails to resolve
// leaves its pointer null, so each test asserts non-null before calling through it.
struct Library {
    QLibrary library{PROCESSAMENTO_LIBRARY};
    OrviaProcessaImagemFn processaImagem = nullptr;
    OrviaProcessaEsferaFn processaEsfera = nullptr;
    OrviaInfoFn info = nullptr;
    Library() {
        EXPECT_TRUE(library.load()) << library.errorString().toStdString();
        processaImagem = reinterpret_cast<OrviaProcessaImagemFn>(library.resolve("ProcessaImagem"));
        processaEsfera = reinterpret_cast<OrviaProcessaEsferaFn>(library.resolve("ProcessaEsfera"));
        info = reinterpret_cast<OrviaInfoFn>(library.resolve("Info"));
    }
    ~Library() { library.unload(); }
};

// Renders the cornea centred, with default camera settings, and stores it as bitmap bytes in a
// stream.
MemoryStream Frame(const std::string &cornea) {
    // The test program has no ORVIA.INI beside it: the library takes the fresh installation's z0.
    MemoryStream stream;
    stream.SetBytes(EncodeBmp(instrument::RenderFrontal(*instrument::ParseCornea(cornea), {}, {})));
    return stream;
}

TEST(ProcessamentoLibrary, ProcessaImagemFillsTheExam) {
    Library library;
    ASSERT_NE(library.processaImagem, nullptr);
    MemoryStream frame = Frame("sphere:7.5");
    auto exam = std::make_unique<ExamData>();
    // A value the library never writes, so the later check of 16 proves the call filled the
    // counts.
    exam->counts.values[0] = -7;
    ASSERT_EQ(library.processaImagem(nullptr, frame.stream(), &exam->centre.x, &exam->centre.y, exam->m.rows,
                                     exam->counts.values, exam->d.rows, exam->pupil.values, 0.024),
              1);
    // A centred cornea in a 640 x 480 frame has its ring centre at (320, 240).
    EXPECT_NEAR(exam->centre.x, 320, 0.2);
    EXPECT_NEAR(exam->centre.y, 240, 0.2);
    EXPECT_EQ(exam->counts[0], 16);
    // 337.5 / 7.5 = 45.0 D, the power a 7.5 mm sphere reads on every ring.
    EXPECT_NEAR(exam->d[44][8], 45.0, 0.05);
    EXPECT_TRUE(exam->pupil.found());

    MemoryStream garbage;
    // Bitmap magic followed by almost nothing: the library must return 7 rather than read past the
    // bytes.
    garbage.SetBytes({'B', 'M', 1, 2, 3});
    EXPECT_EQ(library.processaImagem(nullptr, garbage.stream(), &exam->centre.x, &exam->centre.y, exam->m.rows,
                                     exam->counts.values, exam->d.rows, exam->pupil.values, 0.024),
              7);
}

TEST(ProcessamentoLibrary, ProcessaEsferaWritesTheSphereFile) {
    Library library;
    ASSERT_NE(library.processaEsfera, nullptr);
    MemoryStream frame = Frame("sphere:7.73");
    MemoryStream result;
    ASSERT_EQ(library.processaEsfera(nullptr, frame.stream(), "7.73", result.stream(), 0.024), 1);
    const std::string text(result.Bytes().begin(), result.Bytes().end());
    const std::vector<std::string> lines = SplitLines(text);
    // The radius text echoed back on the first line, then one line per ring, 16 rings.
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[0], "7.73");
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_NEAR(std::stod(lines[i]), 7.73, 0.01) << "ring " << i;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    // Lines end in CRLF: the first line feed sits right after the first carriage return.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);

    MemoryStream untouched;
    // Radius text that is not a number gives 8 and writes nothing.
    EXPECT_EQ(library.processaEsfera(nullptr, frame.stream(), "sete", untouched.stream(), 0.024), 8);
    EXPECT_EQ(untouched.Size(), 0);
    MemoryStream black;
    black.SetBytes(EncodeBmp(Bitmap(640, 480)));
    // A black frame gives 2, and again writes nothing.
    EXPECT_EQ(library.processaEsfera(nullptr, black.stream(), "7.73", untouched.stream(), 0.024), 2);
    EXPECT_EQ(untouched.Size(), 0);
}

TEST(ProcessamentoLibrary, InfoNamesTheLibraryAndItsVersion) {
    Library library;
    ASSERT_NE(library.info, nullptr);
    MemoryStream stream;
    EXPECT_EQ(library.info(stream.stream()), 0);
    const std::string text(stream.Bytes().begin(), stream.Bytes().end());
    EXPECT_EQ(text, "ORVIA - Processamento dos anéis de Plácido\r\n1.0\r\n");
}

}  // namespace
}  // namespace orvia
