#pragma once
// A document that reads as damaged (DocumentIsDamaged) is never drawn from what it
// holds: every renderer of a stored document draws the damaged message on its first
// page instead, so a PDF, a print, a preview and a web download all say the same.
#include "framework/core/LStringLongTemplate.h"

class LayoutCanvas;
class LProfile;
class LRecord;
class TemplateRecord;
struct PdfPageBox;

// Whether document reads as damaged in business's currency; false without a business.
bool RenderedDocumentDamaged(const LProfile* business, const LRecord& document);

// When document reads as damaged: draws the message inside box on the open page and
// ends that page (templ's every-page images included); true then, and the caller draws
// nothing more.
bool DrawDamagedDocumentPage(LayoutCanvas* canvas, const PdfPageBox& box, const LProfile* business,
                             const LRecord& document, const TemplateRecord* templ);

// The HTML form: when document reads as damaged, html gets the message as the page's
// whole body and ends; true then.
bool WriteDamagedDocumentHtml(const LProfile* business, const LRecord& document, LStringLongTemplate<char>& html);
