/** The file's last path segment, whether the path uses "/" or "\\". */
export function fileName(path: string): string {
  const segments = path.split(/[/\\]/);
  return segments[segments.length - 1] ?? path;
}
