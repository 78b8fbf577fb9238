#include "platform/widgets/CustomEditFieldText.h"

#include "platform/widgets/CustomEditField.h"

PaneTextBuilder::PaneTextBuilder(const CustomEditField &field, std::optional<QString> text)
{
    std::future<std::optional<QString>> given = mText.get_future();
    if (text)
        build(*text);
    mResult = std::async(std::launch::async, [given = std::move(given), looks = field.documentLooks(),
                                              home = field.thread()]() mutable {
        return CustomEditField::prepareText(std::move(given), looks, home);
    });
}

PaneTextBuilder::~PaneTextBuilder()
{
    if (!mTextGiven)
        mText.set_value(std::nullopt);
    if (mResult.valid())
        mResult.wait();
}

void PaneTextBuilder::build(const QString &text)
{
    if (mTextGiven)
        return;
    mTextGiven = true;
    mText.set_value(text);
}

PreparedPaneText PaneTextBuilder::take()
{
    if (!mTextGiven) {
        mTextGiven = true;
        mText.set_value(std::nullopt);
    }
    return mResult.get();
}
