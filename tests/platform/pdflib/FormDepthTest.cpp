// A page whose forms nest deeper than kDeepForms is drawn from a record: drawn straight,
// each soft-masked group took two pictures of the region's size until the library's
// stack of tries ran out a hundred levels down (hundreds of megabytes for a page that
// fails all the same). Forms that share the page's resources, or list themselves, nest
// no deeper than they draw.
#include "PdfTestUtil.h"

#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfError.h"
#include "platform/pdflib/PdfRenderInto.h"
#include "platform/pdflib/drawing/PdfFormDepth.h"

using namespace PdfFixture;

namespace {

enum class Shape { MaskedChain, SharedResources, ItselfListed };

// A chain: `levels` forms, each drawing the next under a soft mask (one mask form for
// all), the last a blue square. Shared: `levels` forms that each draw a dot, all named
// in the one resource dictionary that the page and every form take (object 4). Itself:
// one form that lists itself.
void writeForms(const QString &path, Shape shape, int levels)
{
    const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 612 792] ";
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"};
    if (shape == Shape::MaskedChain) {
        const int mask = 5 + levels;
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
                          "/Resources << /XObject << /F 5 0 R >> >> >>");
        objects.push_back(rawStream("/F Do\n"));
        for (int k = 0; k < levels; ++k) {
            const bool last = k == levels - 1;
            const std::string res = last ? "<< >>"
                                         : "<< /XObject << /F " + std::to_string(6 + k) +
                                               " 0 R >> /ExtGState << /M << /SMask << /S /Luminosity /G " +
                                               std::to_string(mask) + " 0 R >> >> >> >>";
            objects.push_back(rawStream(last ? "0 0 1 rg 72 72 468 648 re f" : "/M gs /F Do",
                                        form + "/Group << /S /Transparency >> /Resources " + res));
        }
        objects.push_back(rawStream("1 g 0 0 612 792 re f", form + "/Group << /S /Transparency /CS /DeviceGray >>"));
    } else if (shape == Shape::SharedResources) {
        std::string names;
        for (int k = 0; k < levels; ++k)
            names += "/F" + std::to_string(k) + " " + std::to_string(6 + k) + " 0 R ";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R /Resources 4 0 R >>");
        objects.push_back("<< /XObject << " + names + ">> >>");
        objects.push_back(rawStream("/F0 Do 0 0 1 rg 72 72 468 648 re f\n"));
        for (int k = 0; k < levels; ++k)
            objects.push_back(rawStream("0.9 g 0 0 1 1 re f", form + "/Resources 4 0 R"));
    } else {
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
                          "/Resources << /XObject << /F 5 0 R >> >> >>");
        objects.push_back(rawStream("/F Do 0 0 1 rg 72 72 468 648 re f\n"));
        objects.push_back(rawStream("0.9 g 0 0 1 1 re f /F Do", form + "/Resources << /XObject << /F 5 0 R >> >>"));
    }
    writeRaw(path, objects);
}

class FormDepth : public FixtureDirTest {};

}  // namespace

TEST_F(FormDepth, OnlyFormsThatNestDeepAreRecorded)
{
    constexpr int kDeep = pdflib::detail::kDeepForms;
    const struct {
        const char *name;
        Shape shape;
        int levels;
        bool recorded, draws;
    } cases[] = {
        {"soft-masked groups a few levels deep", Shape::MaskedChain, 8, false, true},
        {"soft-masked groups just deep enough", Shape::MaskedChain, kDeep + 2, true, true},
        {"soft-masked groups deeper than the library draws", Shape::MaskedChain, 200, true, false},
        {"many forms in the page's one resource dictionary", Shape::SharedResources, 3 * kDeep, false, true},
        {"a form that lists itself", Shape::ItselfListed, 1, false, true},
    };
    pdflib::RenderRequest small;  // a region of 153 x 198 pixels: drawn straight unless deep
    small.clip = PdfRect(0, 792, 612, 0);
    small.scale = 0.25;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path("forms.pdf");
        writeForms(file, c.shape, c.levels);
        const pdflib::Document doc = pdflib::Document::open(file.toStdString());
        try {
            const pdflib::RegionDrawing drawing(doc, 0, small);
            EXPECT_EQ(drawing.recorded(), c.recorded);
            EXPECT_TRUE(c.draws);
        } catch (const pdflib::PdfError &e) {
            EXPECT_FALSE(c.draws) << e.what();
        }
        if (c.draws) {
            EXPECT_GT(countPixels(doc.renderRegion(0, small), isBlue), 0);
        }
    }
}
