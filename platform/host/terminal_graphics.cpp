#include "platform/host/terminal_graphics.h"

namespace pc {

TerminalGraphics::TerminalGraphics(std::unique_ptr<ScreenComposer> composer, const DisplayChoice& choice)
    : composer_(std::move(composer)),
      blocks_(choice.colour ? HalfBlockView::Colour::kTrueColour : HalfBlockView::Colour::kNone),
      enabled_(choice.kind != DisplayChoice::Kind::kNone && choice.kind != DisplayChoice::Kind::kWindow) {}

void TerminalGraphics::Forget() {
  repaint_ = true;
  blocks_.Forget();
  composer_->Forget();
}

void TerminalGraphics::Draw(int term_columns, int term_rows, std::string& out) {
  if (!enabled_) return;
  const bool changed = composer_->Compose(picture_);
  if (!changed && !repaint_ && HalfBlockView::Fit(term_columns, term_rows) == blocks_.area()) return;
  repaint_ = false;
  blocks_.Draw(picture_, term_columns, term_rows, out);
}

}  // namespace pc
