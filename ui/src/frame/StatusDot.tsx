export function StatusDot({ color }: { color: string }) {
  return (
    <span className="inline-block h-2 w-2 shrink-0 rounded-full" style={{ background: color }} />
  );
}
