#include "platform/widgets/CustomEditFieldText.h"

#include "platform/widgets/CustomEditField.h"

PaneTextBuilder::PaneTextBuilder(const CustomEditField &field)
{
    std::promise<QString> made;
    mText = made.get_future().share();
    mResult = std::async(std::launch::async, [source = mSource.get_future(), made = std::move(made),
                                              looks = field.documentLooks(), home = field.thread()]() mutable {
        return CustomEditField::prepareText(
            [&]() -> std::optional<QString> {
                const Source make = source.get();
                if (!make) {
                    made.set_value(QString());
                    return std::nullopt;
                }
                try {
                    QString text = make();
                    made.set_value(text);
                    return text;
                } catch (...) {
                    made.set_exception(std::current_exception());
                    throw;
                }
            },
            looks, home);
    });
}

PaneTextBuilder::PaneTextBuilder(const CustomEditField &field, const QString &text) : PaneTextBuilder(field)
{
    build(text);
}

PaneTextBuilder::~PaneTextBuilder()
{
    if (!mSourceGiven)
        mSource.set_value(nullptr);
    if (mResult.valid())
        mResult.wait();
}

void PaneTextBuilder::build(Source source)
{
    if (mSourceGiven)
        return;
    mSourceGiven = true;
    mSource.set_value(std::move(source));
}

void PaneTextBuilder::build(const QString &text)
{
    build([text] { return text; });
}

QString PaneTextBuilder::text()
{
    if (!mSourceGiven)
        return {};
    return mText.get();
}

PreparedPaneText PaneTextBuilder::take()
{
    build(Source());
    return mResult.get();
}
