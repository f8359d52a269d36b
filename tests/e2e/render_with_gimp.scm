; Renders documents for the renderers test: each document's visible layers merged, saved as PNG at
; the image's own precision. A document GIMP cannot open is skipped; the test notices the missing PNG.

(define (stampwell-render-one source target)
  (let* ((image (car (gimp-file-load RUN-NONINTERACTIVE source source)))
         (merged (car (gimp-image-merge-visible-layers image CLIP-TO-IMAGE))))
    ; no interlace, compression 9, and no background, gamma, offset, resolution or time chunks
    (file-png-save2 RUN-NONINTERACTIVE image merged target target 0 9 0 0 0 0 0 0 0)
    (gimp-image-delete image)))

(define (stampwell-render-all pairs)
  (for-each (lambda (pair) (catch #f (stampwell-render-one (car pair) (cadr pair)))) pairs))
